<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About</source>
        <translation>Hakkında</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Sürüm </translation>
    </message>
    <message>
        <source>Last Updated: </source>
        <translation>Son Güncelleme: </translation>
    </message>
    <message>
        <source>iOS</source>
        <translation>iOS</translation>
    </message>
    <message>
        <source>Android</source>
        <translation>Android</translation>
    </message>
</context>
<context>
    <name>AccountTreePanel</name>
    <message>
        <source>Logins</source>
        <translation>Hesaplar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Delete Account</source>
        <translation>Hesabı Sil</translation>
    </message>
    <message>
        <source>Log out of this account before deleting it.</source>
        <translation>Silmeden önce bu hesaptan çıkış yapın.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this account?</source>
        <translation>Bu hesabı silmek istediğinizden emin misiniz?</translation>
    </message>
</context>
<context>
    <name>AlertDialog</name>
    <message>
        <source>Modify Alert</source>
        <translation>Uyarıyı Değiştir</translation>
    </message>
    <message>
        <source>Create Alert</source>
        <translation>Uyarı Oluştur</translation>
    </message>
    <message>
        <source>Symbol:</source>
        <translation>Sembol:</translation>
    </message>
    <message>
        <source>Condition:</source>
        <translation>Koşul:</translation>
    </message>
    <message>
        <source>Price:</source>
        <translation>Fiyat:</translation>
    </message>
    <message>
        <source>Sound:</source>
        <translation>Ses:</translation>
    </message>
    <message>
        <source>Repeat:</source>
        <translation>Tekrar:</translation>
    </message>
    <message>
        <source>Pause (seconds):</source>
        <translation>Bekleme (saniye):</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Yorum:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Yok</translation>
    </message>
    <message>
        <source>Trade</source>
        <translation>Alım Satım</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Giriş</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Bağlantı kesildi</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Notification</source>
        <translation>Bildirim</translation>
    </message>
    <message>
        <source>Expiry (server time):</source>
        <translation>Bitiş (sunucu saati):</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>Bir kez</translation>
    </message>
    <message>
        <source>Every time, after a pause</source>
        <translation>Her seferinde, bir bekleme sonrası</translation>
    </message>
    <message>
        <source>Bid &gt;=</source>
        <translation>Alış &gt;=</translation>
    </message>
    <message>
        <source>Bid &lt;=</source>
        <translation>Alış &lt;=</translation>
    </message>
    <message>
        <source>Ask &gt;=</source>
        <translation>Satış &gt;=</translation>
    </message>
    <message>
        <source>Ask &lt;=</source>
        <translation>Satış &lt;=</translation>
    </message>
    <message>
        <source>The price must be a positive number.</source>
        <translation>Fiyat pozitif bir sayı olmalıdır.</translation>
    </message>
    <message>
        <source>The symbol is not known on this account.</source>
        <translation>Bu hesapta böyle bir sembol yok.</translation>
    </message>
    <message>
        <source>The expiry has already passed.</source>
        <translation>Bitiş zamanı zaten geçti.</translation>
    </message>
    <message>
        <source>An account holds at most %1 alerts; delete some first.</source>
        <translation>Bir hesapta en fazla %1 uyarı olabilir; önce bazılarını silin.</translation>
    </message>
    <message>
        <source>The alert&apos;s settings are out of range.</source>
        <translation>Uyarının ayarları izin verilen aralığın dışında.</translation>
    </message>
</context>
<context>
    <name>AlertLines</name>
    <message>
        <source>Modify alert…</source>
        <translation>Uyarıyı değiştir…</translation>
    </message>
    <message>
        <source>Delete alert</source>
        <translation>Uyarıyı sil</translation>
    </message>
</context>
<context>
    <name>AlertsPanel</name>
    <message>
        <source>triggered at %1</source>
        <translation>%1 tarihinde tetiklendi</translation>
    </message>
    <message>
        <source>expired</source>
        <translation>süresi doldu</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>devre dışı</translation>
    </message>
    <message>
        <source>active</source>
        <translation>etkin</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Ses</translation>
    </message>
    <message>
        <source>Notification</source>
        <translation>Bildirim</translation>
    </message>
    <message>
        <source>every %1 s</source>
        <translation>her %1 sn</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Yok</translation>
    </message>
    <message>
        <source>Create…</source>
        <translation>Oluştur…</translation>
    </message>
    <message>
        <source>Modify…</source>
        <translation>Değiştir…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Devre dışı bırak</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Etkinleştir</translation>
    </message>
    <message>
        <source>Delete all triggered</source>
        <translation>Tetiklenenlerin tümünü sil</translation>
    </message>
    <message>
        <source>%1 %2 %3 reached at %4</source>
        <translation>%1 %2 %3 seviyesine %4 fiyatında ulaşıldı</translation>
    </message>
    <message>
        <source>Alert</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>Alerts</source>
        <translation>Uyarılar</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>Sembol</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Koşul</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Fiyat</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Eylem</translation>
    </message>
    <message>
        <source>Expiry</source>
        <translation>Bitiş</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Durum</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Yorum</translation>
    </message>
</context>
<context>
    <name>BarReadout</name>
    <message>
        <source>Date</source>
        <translation>Tarih</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Saat</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Açılış</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Yüksek</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Düşük</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapanış</translation>
    </message>
</context>
<context>
    <name>BrokerDirectoryMonitor</name>
    <message>
        <source>Server Suspended</source>
        <translation>Sunucu Askıya Alındı</translation>
    </message>
    <message>
        <source>Server Unavailable. Please contact your broker.</source>
        <translation>Sunucu kullanılamıyor. Lütfen aracı kurumunuzla iletişime geçin.</translation>
    </message>
</context>
<context>
    <name>ChangePasswordDlg</name>
    <message>
        <source>Change Password</source>
        <translation>Şifre Değiştir</translation>
    </message>
    <message>
        <source>Main Password</source>
        <translation>Ana Şifre</translation>
    </message>
    <message>
        <source>Read-Only Password</source>
        <translation>Salt Okunur Şifre</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Main Password:</source>
        <translation>Ana Şifre:</translation>
    </message>
    <message>
        <source>New Password:</source>
        <translation>Yeni Şifre:</translation>
    </message>
    <message>
        <source>Confirm Password:</source>
        <translation>Şifreyi Onayla:</translation>
    </message>
    <message>
        <source>Main password is not correct!</source>
        <translation>Ana şifre yanlış!</translation>
    </message>
    <message>
        <source>New password does not match!</source>
        <translation>Yeni şifreler eşleşmiyor!</translation>
    </message>
    <message>
        <source>New password can not be empty!</source>
        <translation>Yeni şifre boş olamaz!</translation>
    </message>
    <message>
        <source>New password can not contain &quot;;&quot; or line breaks!</source>
        <translation>Yeni şifre &quot;;&quot; veya satır sonu içeremez!</translation>
    </message>
    <message>
        <source>Demo Account</source>
        <translation>Demo Hesap</translation>
    </message>
    <message>
        <source>Server is not unreachable</source>
        <translation>Sunucuya ulaşılamıyor</translation>
    </message>
    <message>
        <source>Error occured!</source>
        <translation>Bir hata oluştu!</translation>
    </message>
    <message>
        <source>Password changed successfully!</source>
        <translation>Şifre başarıyla değiştirildi!</translation>
    </message>
</context>
<context>
    <name>ChartAreaHint</name>
    <message>
        <source>Log in to see prices and charts.</source>
        <translation>Fiyatları ve grafikleri görmek için giriş yapın.</translation>
    </message>
    <message>
        <source>Open a demo account</source>
        <translation>Demo hesap açın</translation>
    </message>
</context>
<context>
    <name>ChartContextMenu</name>
    <message>
        <source>Background Color</source>
        <translation>Arka Plan Rengi</translation>
    </message>
    <message>
        <source>Trend Line Color</source>
        <translation>Trend Çizgisi Rengi</translation>
    </message>
    <message>
        <source>Bull Candle Color</source>
        <translation>Yükseliş Mumu Rengi</translation>
    </message>
    <message>
        <source>Bull Outline Color</source>
        <translation>Yükseliş Mumu Kenar Rengi</translation>
    </message>
    <message>
        <source>Bear Candle Color</source>
        <translation>Düşüş Mumu Rengi</translation>
    </message>
    <message>
        <source>Bear Outline Color</source>
        <translation>Düşüş Mumu Kenar Rengi</translation>
    </message>
    <message>
        <source>Grid Color</source>
        <translation>Izgara Rengi</translation>
    </message>
    <message>
        <source>Axis Color</source>
        <translation>Eksen Rengi</translation>
    </message>
    <message>
        <source>Timeframes</source>
        <translation>Zaman Dilimleri</translation>
    </message>
    <message>
        <source>One Click Trading</source>
        <translation>Tek Tıkla İşlem</translation>
    </message>
    <message>
        <source>Indicators</source>
        <translation>Göstergeler</translation>
    </message>
    <message>
        <source>Object list</source>
        <translation>Nesne listesi</translation>
    </message>
    <message>
        <source>Change Colors</source>
        <translation>Renkleri Değiştir</translation>
    </message>
    <message>
        <source>Select Background Color</source>
        <translation>Arka Plan Rengini Seçin</translation>
    </message>
    <message>
        <source>Select Line Color</source>
        <translation>Çizgi Rengini Seçin</translation>
    </message>
    <message>
        <source>Select Candle Color</source>
        <translation>Mum Rengini Seçin</translation>
    </message>
    <message>
        <source>Select Candle Pen Color</source>
        <translation>Mum Kenar Rengini Seçin</translation>
    </message>
    <message>
        <source>Select Grid Color</source>
        <translation>Izgara Rengini Seçin</translation>
    </message>
    <message>
        <source>Select Axis Color</source>
        <translation>Eksen Rengini Seçin</translation>
    </message>
    <message>
        <source>Alert at %1</source>
        <translation>%1 fiyatında uyarı</translation>
    </message>
    <message>
        <source>Auto Scroll</source>
        <translation>Otomatik Kaydırma</translation>
    </message>
    <message>
        <source>Chart Shift</source>
        <translation>Grafik Kaydırma</translation>
    </message>
    <message>
        <source>Object properties…</source>
        <translation>Nesne özellikleri…</translation>
    </message>
    <message>
        <source>Delete object</source>
        <translation>Nesneyi sil</translation>
    </message>
</context>
<context>
    <name>ChartDrawingTools</name>
    <message>
        <source>Text</source>
        <translation>Metin</translation>
    </message>
    <message>
        <source>Draw object</source>
        <translation>Nesne çiz</translation>
    </message>
    <message>
        <source>Move object</source>
        <translation>Nesneyi taşı</translation>
    </message>
    <message>
        <source>Click where the third point goes.</source>
        <translation>Üçüncü noktanın yerine tıklayın.</translation>
    </message>
    <message>
        <source>Delete object</source>
        <translation>Nesneyi sil</translation>
    </message>
    <message>
        <source>Edit object</source>
        <translation>Nesneyi düzenle</translation>
    </message>
    <message>
        <source>Fibonacci retracement: click where it ends.</source>
        <translation>Fibonacci düzeltmesi: bitiş noktasına tıklayın.</translation>
    </message>
    <message>
        <source>Fibonacci retracement: click where it starts.</source>
        <translation>Fibonacci düzeltmesi: başlangıç noktasına tıklayın.</translation>
    </message>
    <message>
        <source>Lines can be drawn in the panes of tuned indicators only.</source>
        <translation>Çizgiler yalnızca ayarlanmış göstergelerin panellerine çizilebilir.</translation>
    </message>
</context>
<context>
    <name>ChartIndicatorListDialog</name>
    <message>
        <source>Indicators on chart</source>
        <translation>Grafikteki göstergeler</translation>
    </message>
    <message>
        <source>Modify...</source>
        <translation>Değiştir...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
</context>
<context>
    <name>ChartIndicators</name>
    <message>
        <source>Add</source>
        <translation>Ekle</translation>
    </message>
    <message>
        <source>Indicators on chart...</source>
        <translation>Grafikteki göstergeler...</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Ayarlar…</translation>
    </message>
    <message>
        <source>%1 settings…</source>
        <translation>%1 ayarları…</translation>
    </message>
</context>
<context>
    <name>ChartObjectDialog</name>
    <message>
        <source>Object properties</source>
        <translation>Nesne özellikleri</translation>
    </message>
    <message>
        <source>Colour:</source>
        <translation>Renk:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Kalınlık:</translation>
    </message>
    <message>
        <source>Style:</source>
        <translation>Stil:</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Düz</translation>
    </message>
    <message>
        <source>Dash</source>
        <translation>Kesikli</translation>
    </message>
    <message>
        <source>Dot</source>
        <translation>Noktalı</translation>
    </message>
    <message>
        <source>Ray (extend right)</source>
        <translation>Işın (sağa uzat)</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Metin:</translation>
    </message>
    <message>
        <source>Timeframes:</source>
        <translation>Zaman dilimleri:</translation>
    </message>
    <message>
        <source>All timeframes</source>
        <translation>Tüm zaman dilimleri</translation>
    </message>
    <message>
        <source>This timeframe only</source>
        <translation>Yalnızca bu zaman dilimi</translation>
    </message>
</context>
<context>
    <name>ChartObjectListDialog</name>
    <message>
        <source>Object List</source>
        <translation>Nesne Listesi</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>Tümünü sil</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>Düzenle…</translation>
    </message>
</context>
<context>
    <name>ChartProfiles</name>
    <message>
        <source>Save Profile</source>
        <translation>Profili Kaydet</translation>
    </message>
    <message>
        <source>Remove Profile</source>
        <translation>Profili Kaldır</translation>
    </message>
    <message>
        <source>Profiles are kept per account: log in first.</source>
        <translation>Profiller hesap başına saklanır: önce oturum açın.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be a profile name.</source>
        <translation>&quot;%1&quot; bir profil adı olamaz.</translation>
    </message>
    <message>
        <source>The profile %1 could not be saved: %2</source>
        <translation>%1 profili kaydedilemedi: %2</translation>
    </message>
    <message>
        <source>Profiles</source>
        <translation>Profiller</translation>
    </message>
    <message>
        <source>These charts of the profile were not opened: the account has no symbol %1.</source>
        <translation>Profilin şu grafikleri açılmadı: hesapta %1 sembolü yok.</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Ad:</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>Profil:</translation>
    </message>
    <message>
        <source>Save as…</source>
        <translation>Farklı kaydet…</translation>
    </message>
    <message>
        <source>Remove…</source>
        <translation>Kaldır…</translation>
    </message>
</context>
<context>
    <name>ChartTemplate</name>
    <message>
        <source>&quot;%1&quot; cannot be a template name</source>
        <translation>&quot;%1&quot; bir şablon adı olamaz</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created</source>
        <translation>%1 klasörü oluşturulamıyor</translation>
    </message>
    <message>
        <source>The file is too large</source>
        <translation>Dosya çok büyük</translation>
    </message>
    <message>
        <source>The file holds no template</source>
        <translation>Dosyada şablon yok</translation>
    </message>
    <message>
        <source>The file is from another program version (%1)</source>
        <translation>Dosya başka bir program sürümünden (%1)</translation>
    </message>
</context>
<context>
    <name>ChartTradeLevels</name>
    <message>
        <source>Move stop loss of #%1 to %2?</source>
        <translation>#%1 zarar durdurma seviyesi %2 olarak taşınsın mı?</translation>
    </message>
    <message>
        <source>Move take profit of #%1 to %2?</source>
        <translation>#%1 kâr alma seviyesi %2 olarak taşınsın mı?</translation>
    </message>
    <message>
        <source>Move order #%1 to %2?</source>
        <translation>#%1 emri %2 fiyatına taşınsın mı?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Onayla</translation>
    </message>
</context>
<context>
    <name>ChartWindows</name>
    <message>
        <source>No price for %1 yet: the order was not sent.</source>
        <translation>%1 için henüz fiyat yok: emir gönderilmedi.</translation>
    </message>
    <message>
        <source>A volume of %1 lots cannot be traded: the order was not sent.</source>
        <translation>%1 lot hacimle işlem yapılamaz: emir gönderilmedi.</translation>
    </message>
    <message>
        <source>%1 lots is not allowed for %2 (%3 to %4 lots in steps of %5): the order was not sent.</source>
        <translation>%2 için %1 lot izin verilmiyor (%3 ile %4 lot arası, %5 adımlarla): emir gönderilmedi.</translation>
    </message>
    <message>
        <source>One-Click Trading</source>
        <translation>Tek Tıkla İşlem</translation>
    </message>
    <message>
        <source>Orders of the one-click panel are sent at once, without asking for confirmation.</source>
        <translation>Tek tıklama panelinin emirleri onay sorulmadan hemen gönderilir.</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Bir daha gösterme</translation>
    </message>
</context>
<context>
    <name>ChartWorkspaceMenu</name>
    <message>
        <source>Name:</source>
        <translation>Ad:</translation>
    </message>
    <message>
        <source>Template:</source>
        <translation>Şablon:</translation>
    </message>
    <message>
        <source>Save Template</source>
        <translation>Şablonu Kaydet</translation>
    </message>
    <message>
        <source>Remove Template</source>
        <translation>Şablonu Kaldır</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be a template name: use at most %2 characters, without &quot;/&quot;, &quot;\&quot;, &quot;:&quot; or &quot;..&quot;.</source>
        <translation>&quot;%1&quot; bir şablon adı olamaz: en çok %2 karakter kullanın; &quot;/&quot;, &quot;\&quot;, &quot;:&quot; ve &quot;..&quot; olmadan.</translation>
    </message>
    <message>
        <source>The template %1 could not be saved: %2</source>
        <translation>%1 şablonu kaydedilemedi: %2</translation>
    </message>
    <message>
        <source>Save as Picture</source>
        <translation>Resim Olarak Kaydet</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.jpeg)</source>
        <translation>Resimler (*.png *.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: %2</source>
        <translation>Resim %1 konumuna kaydedilemedi: %2</translation>
    </message>
    <message>
        <source>Period Separators</source>
        <translation>Dönem Ayırıcıları</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Şablonlar</translation>
    </message>
    <message>
        <source>Save template…</source>
        <translation>Şablonu kaydet…</translation>
    </message>
    <message>
        <source>Load template</source>
        <translation>Şablon yükle</translation>
    </message>
    <message>
        <source>Remove template…</source>
        <translation>Şablonu kaldır…</translation>
    </message>
    <message>
        <source>Save as Picture…</source>
        <translation>Resim Olarak Kaydet…</translation>
    </message>
    <message>
        <source>Copy to Clipboard</source>
        <translation>Panoya Kopyala</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Yazdır…</translation>
    </message>
</context>
<context>
    <name>ClientLanguage</name>
    <message>
        <source>Languages</source>
        <translation>Diller</translation>
    </message>
</context>
<context>
    <name>Client_Terminal</name>
    <message>
        <source>Journal</source>
        <translation>Olay Günlüğü</translation>
    </message>
    <message>
        <source>Client Terminal</source>
        <translation>İstemci Terminali</translation>
    </message>
    <message>
        <source> [READ-ONLY MODE]</source>
        <translation> [SALT OKUNUR MOD]</translation>
    </message>
    <message>
        <source>Failed to load translation file:</source>
        <translation>Çeviri dosyası yüklenemedi:</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Failed to translate.</source>
        <translation>Çeviri uygulanamadı.</translation>
    </message>
</context>
<context>
    <name>ConnectionFlow</name>
    <message>
        <source>Server Suspended</source>
        <translation>Sunucu Askıya Alındı</translation>
    </message>
    <message>
        <source>Server Unavailable. Please contact your broker.</source>
        <translation>Sunucu kullanılamıyor. Lütfen aracı kurumunuzla iletişime geçin.</translation>
    </message>
    <message>
        <source>Login Failed</source>
        <translation>Giriş Başarısız</translation>
    </message>
    <message>
        <source>Account Disabled</source>
        <translation>Hesap Devre Dışı</translation>
    </message>
    <message>
        <source>This trading account&apos;s group is disabled. Trading is not allowed.</source>
        <translation>Bu işlem hesabının grubu devre dışı. İşlem yapılmasına izin verilmiyor.</translation>
    </message>
    <message>
        <source>Connecting to trade server failed. Please check your credentials and try again.</source>
        <translation>İşlem sunucusuna bağlanılamadı. Lütfen giriş bilgilerinizi kontrol edip tekrar deneyin.</translation>
    </message>
</context>
<context>
    <name>ConnectionStatusWidget</name>
    <message>
        <source>disconnected</source>
        <translation>bağlantı kesildi</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Bağlanıyor...</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>bağlandı</translation>
    </message>
    <message>
        <source>reconnecting...</source>
        <translation>yeniden bağlanıyor...</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Bağlantı kesiliyor...</translation>
    </message>
    <message>
        <source>Login Failed</source>
        <translation>Giriş Başarısız</translation>
    </message>
    <message>
        <source>Login Failed - Invalid Parameters</source>
        <translation>Giriş Başarısız - Geçersiz Parametreler</translation>
    </message>
    <message>
        <source>Login Failed - Account Not Found</source>
        <translation>Giriş Başarısız - Hesap Bulunamadı</translation>
    </message>
    <message>
        <source>Login Failed - No Password</source>
        <translation>Giriş Başarısız - Şifre Girilmedi</translation>
    </message>
    <message>
        <source>Login Failed - No Server Address</source>
        <translation>Giriş Başarısız - Sunucu Adresi Yok</translation>
    </message>
    <message>
        <source>Connection Failed</source>
        <translation>Bağlantı Başarısız</translation>
    </message>
    <message>
        <source>Login Timeout</source>
        <translation>Giriş Zaman Aşımı</translation>
    </message>
    <message>
        <source>Server Suspended</source>
        <translation>Sunucu Askıya Alındı</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Devre Dışı</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
</context>
<context>
    <name>DataWindow</name>
    <message>
        <source>Data Window</source>
        <translation>Veri Penceresi</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Değer</translation>
    </message>
</context>
<context>
    <name>DrawingRules</name>
    <message>
        <source>Horizontal Line %1</source>
        <translation>Yatay Çizgi %1</translation>
    </message>
    <message>
        <source>Vertical Line %1</source>
        <translation>Dikey Çizgi %1</translation>
    </message>
    <message>
        <source>Trend Line %1</source>
        <translation>Trend Çizgisi %1</translation>
    </message>
    <message>
        <source>Fibonacci %1 (%2%)</source>
        <translation>Fibonacci %1 (%2%)</translation>
    </message>
    <message>
        <source>Fibonacci Label %1 (%2%)</source>
        <translation>Fibonacci Etiketi %1 (%2%)</translation>
    </message>
    <message>
        <source>Ray %1</source>
        <translation>Işın %1</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Kanal %1</translation>
    </message>
    <message>
        <source>Rectangle %1</source>
        <translation>Dikdörtgen %1</translation>
    </message>
    <message>
        <source>Text %1</source>
        <translation>Metin %1</translation>
    </message>
    <message>
        <source>Fibo Extension %1</source>
        <translation>Fibo Genişleme %1</translation>
    </message>
    <message>
        <source>Fibo Retracement %1</source>
        <translation>Fibo Düzeltme %1</translation>
    </message>
</context>
<context>
    <name>HistoryFormat</name>
    <message>
        <source>symbol</source>
        <translation>sembol</translation>
    </message>
    <message>
        <source>ticket</source>
        <translation>bilet</translation>
    </message>
    <message>
        <source>open time</source>
        <translation>açılış zamanı</translation>
    </message>
    <message>
        <source>type</source>
        <translation>tür</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>hacim</translation>
    </message>
    <message>
        <source>s/l</source>
        <translation>zarar durdur</translation>
    </message>
    <message>
        <source>t/p</source>
        <translation>kâr al</translation>
    </message>
    <message>
        <source>price (open)</source>
        <translation>fiyat (açılış)</translation>
    </message>
    <message>
        <source>price</source>
        <translation>fiyat</translation>
    </message>
    <message>
        <source>swap</source>
        <translation>swap</translation>
    </message>
    <message>
        <source>commission</source>
        <translation>komisyon</translation>
    </message>
    <message>
        <source>profit</source>
        <translation>kâr</translation>
    </message>
    <message>
        <source>close time</source>
        <translation>kapanış zamanı</translation>
    </message>
    <message>
        <source>time</source>
        <translation>zaman</translation>
    </message>
    <message>
        <source>state</source>
        <translation>durum</translation>
    </message>
    <message>
        <source>order</source>
        <translation>emir</translation>
    </message>
    <message>
        <source>comment</source>
        <translation>yorum</translation>
    </message>
    <message>
        <source>, Credit: </source>
        <translation>, Kredi: </translation>
    </message>
    <message>
        <source>, Deposit: </source>
        <translation>, Para Yatırma: </translation>
    </message>
    <message>
        <source>, Withdraw: </source>
        <translation>, Para Çekme: </translation>
    </message>
    <message>
        <source>, Commission: </source>
        <translation>, Komisyon: </translation>
    </message>
    <message>
        <source>Filled: </source>
        <translation>Gerçekleşen: </translation>
    </message>
    <message>
        <source>, Canceled: </source>
        <translation>, İptal Edilen: </translation>
    </message>
    <message>
        <source>, Total: </source>
        <translation>, Toplam: </translation>
    </message>
    <message>
        <source>, Swap: </source>
        <translation>, Swap: </translation>
    </message>
    <message>
        <source>, Balance: </source>
        <translation>, Bakiye: </translation>
    </message>
    <message>
        <source>Placed</source>
        <translation>Verildi</translation>
    </message>
    <message>
        <source>open price</source>
        <translation>açılış fiyatı</translation>
    </message>
    <message>
        <source>close price</source>
        <translation>kapanış fiyatı</translation>
    </message>
    <message>
        <source>stop limit price</source>
        <translation>stop limit fiyatı</translation>
    </message>
    <message>
        <source>Profit: </source>
        <translation>Kâr: </translation>
    </message>
</context>
<context>
    <name>HistoryPanel</name>
    <message>
        <source>Positions</source>
        <translation>Pozisyonlar</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>Emirler</translation>
    </message>
    <message>
        <source>Deals</source>
        <translation>İşlemler</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Dönem</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Bugün</translation>
    </message>
    <message>
        <source>This week</source>
        <translation>Bu hafta</translation>
    </message>
    <message>
        <source>This month</source>
        <translation>Bu ay</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tümü</translation>
    </message>
    <message>
        <source>Custom date</source>
        <translation>Özel tarih</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Rapor</translation>
    </message>
    <message>
        <source>HTML (Internet Explorer)</source>
        <translation>HTML (Internet Explorer)</translation>
    </message>
    <message>
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>Select Custom Date Range</source>
        <translation>Özel Tarih Aralığı Seçin</translation>
    </message>
    <message>
        <source>Input Error</source>
        <translation>Giriş Hatası</translation>
    </message>
    <message>
        <source>Please use the format: YYYY-MM-DD to YYYY-MM-DD.</source>
        <translation>Lütfen şu biçimi kullanın: YYYY-MM-DD to YYYY-MM-DD.</translation>
    </message>
    <message>
        <source>Invalid Date Format</source>
        <translation>Geçersiz Tarih Biçimi</translation>
    </message>
    <message>
        <source>Please enter valid dates in the format YYYY-MM-DD.</source>
        <translation>Lütfen geçerli tarihleri YYYY-MM-DD biçiminde girin.</translation>
    </message>
    <message>
        <source>Invalid Dates</source>
        <translation>Geçersiz Tarihler</translation>
    </message>
    <message>
        <source>The start date must be before or equal to the end date.</source>
        <translation>Başlangıç tarihi bitiş tarihinden önce veya ona eşit olmalıdır.</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Dosyayı Kaydet</translation>
    </message>
    <message>
        <source>HTML Files(*.html)</source>
        <translation>HTML Dosyaları (*.html)</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>%1 yazılamadı: %2</translation>
    </message>
    <message>
        <source>CSV Files(*.csv)</source>
        <translation>CSV Dosyaları (*.csv)</translation>
    </message>
    <message>
        <source>Not connected: the period was not changed.</source>
        <translation>Bağlı değil: dönem değiştirilmedi.</translation>
    </message>
    <message>
        <source>Too many history requests: the period was not changed. Try again in a few seconds.</source>
        <translation>Çok fazla geçmiş isteği: dönem değiştirilmedi. Birkaç saniye sonra yeniden deneyin.</translation>
    </message>
    <message>
        <source>all history</source>
        <translation>tüm geçmiş</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Başlangıç:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Bitiş:</translation>
    </message>
</context>
<context>
    <name>IndicatorCatalog</name>
    <message>
        <source>Adx</source>
        <translation>Adx</translation>
    </message>
    <message>
        <source>Bollinger</source>
        <translation>Bollinger</translation>
    </message>
    <message>
        <source>Commodity Channel Index</source>
        <translation>Emtia Kanal Endeksi</translation>
    </message>
    <message>
        <source>MACD</source>
        <translation>MACD</translation>
    </message>
    <message>
        <source>Momentum</source>
        <translation>Momentum</translation>
    </message>
    <message>
        <source>Moving Average</source>
        <translation>Hareketli Ortalama</translation>
    </message>
    <message>
        <source>Parabolic SAR</source>
        <translation>Parabolic SAR</translation>
    </message>
    <message>
        <source>Envelopes</source>
        <translation>Zarflar</translation>
    </message>
    <message>
        <source>Alligator</source>
        <translation>Alligator</translation>
    </message>
    <message>
        <source>RSI</source>
        <translation>RSI</translation>
    </message>
    <message>
        <source>Standard Deviation</source>
        <translation>Standart Sapma</translation>
    </message>
    <message>
        <source>Force Index</source>
        <translation>Kuvvet Endeksi</translation>
    </message>
    <message>
        <source>Williams&apos; Percent Range</source>
        <translation>Williams Yüzde Aralığı</translation>
    </message>
    <message>
        <source>Average True Range</source>
        <translation>Ortalama Gerçek Aralık</translation>
    </message>
    <message>
        <source>DeMarker</source>
        <translation>DeMarker</translation>
    </message>
    <message>
        <source>Accumulation/Distribution</source>
        <translation>Birikim/Dağılım</translation>
    </message>
    <message>
        <source>On Balance Volume</source>
        <translation>Denge İşlem Hacmi</translation>
    </message>
    <message>
        <source>Bulls Power</source>
        <translation>Boğa Gücü</translation>
    </message>
    <message>
        <source>Bears Power</source>
        <translation>Ayı Gücü</translation>
    </message>
    <message>
        <source>Money Flow Index</source>
        <translation>Para Akışı Endeksi</translation>
    </message>
    <message>
        <source>Relative Vigor Index</source>
        <translation>Göreceli Canlılık Endeksi</translation>
    </message>
    <message>
        <source>Stochastic Oscillator</source>
        <translation>Stokastik Osilatör</translation>
    </message>
    <message>
        <source>Ichimoku Kinko Hyo</source>
        <translation>Ichimoku Kinko Hyo bulutu</translation>
    </message>
    <message>
        <source>Fractals</source>
        <translation>Fraktallar</translation>
    </message>
</context>
<context>
    <name>IndicatorParameters</name>
    <message>
        <source>There is no indicator called &quot;%1&quot;.</source>
        <translation>&quot;%1&quot; adında bir gösterge yok.</translation>
    </message>
    <message>
        <source>%1 must be a whole number from 1 to %2.</source>
        <translation>%1, 1 ile %2 arasında bir tam sayı olmalıdır.</translation>
    </message>
    <message>
        <source>%1 must be a whole number from %2 to %3.</source>
        <translation>%1, %2 ile %3 arasında bir tam sayı olmalıdır.</translation>
    </message>
    <message>
        <source>%1 must be a number from 0 to %2.</source>
        <translation>%1, 0 ile %2 arasında bir sayı olmalıdır.</translation>
    </message>
    <message>
        <source>%1 must be one of: %2.</source>
        <translation>%1 şunlardan biri olmalıdır: %2.</translation>
    </message>
    <message>
        <source>At most %1 levels.</source>
        <translation>En fazla %1 seviye.</translation>
    </message>
    <message>
        <source>Each level must be a finite number.</source>
        <translation>Her seviye sonlu bir sayı olmalıdır.</translation>
    </message>
    <message>
        <source>shift %1</source>
        <translation>kaydırma %1</translation>
    </message>
    <message>
        <source>MA</source>
        <translation>HO</translation>
    </message>
    <message>
        <source>Stochastic</source>
        <translation>Stokastik</translation>
    </message>
    <message>
        <source>Ichimoku</source>
        <translation>Ichimoku</translation>
    </message>
</context>
<context>
    <name>IndicatorSettingsDialog</name>
    <message>
        <source>Period:</source>
        <translation>Periyot:</translation>
    </message>
    <message>
        <source>Method:</source>
        <translation>Yöntem:</translation>
    </message>
    <message>
        <source>Apply to:</source>
        <translation>Uygula:</translation>
    </message>
    <message>
        <source>Shift:</source>
        <translation>Kaydırma:</translation>
    </message>
    <message>
        <source>Deviation:</source>
        <translation>Sapma:</translation>
    </message>
    <message>
        <source>Levels:</source>
        <translation>Seviyeler:</translation>
    </message>
    <message>
        <source>%K period:</source>
        <translation>%K periyodu:</translation>
    </message>
    <message>
        <source>%D period:</source>
        <translation>%D periyodu:</translation>
    </message>
    <message>
        <source>Slowing:</source>
        <translation>Yavaşlatma:</translation>
    </message>
    <message>
        <source>Tenkan-sen:</source>
        <translation>Tenkan-sen:</translation>
    </message>
    <message>
        <source>Kijun-sen:</source>
        <translation>Kijun-sen:</translation>
    </message>
    <message>
        <source>Senkou Span B:</source>
        <translation>Senkou Span B:</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Basit</translation>
    </message>
    <message>
        <source>Exponential</source>
        <translation>Üstel</translation>
    </message>
    <message>
        <source>Smoothed</source>
        <translation>Düzleştirilmiş</translation>
    </message>
    <message>
        <source>Linear Weighted</source>
        <translation>Doğrusal ağırlıklı</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapanış</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Açılış</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Yüksek</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Düşük</translation>
    </message>
    <message>
        <source>Median Price (HL/2)</source>
        <translation>Medyan fiyat (HL/2)</translation>
    </message>
    <message>
        <source>Typical Price (HLC/3)</source>
        <translation>Tipik fiyat (HLC/3)</translation>
    </message>
    <message>
        <source>Weighted Close (HLCC/4)</source>
        <translation>Ağırlıklı kapanış (HLCC/4)</translation>
    </message>
    <message>
        <source>Indicator settings - %1</source>
        <translation>Gösterge ayarları - %1</translation>
    </message>
    <message>
        <source>e.g. 30 70</source>
        <translation>örn. 30 70</translation>
    </message>
    <message>
        <source>This indicator has no parameters.</source>
        <translation>Bu göstergenin parametresi yok.</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Renk</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Kalınlık</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Düz</translation>
    </message>
    <message>
        <source>Dash</source>
        <translation>Kesikli</translation>
    </message>
    <message>
        <source>Dot</source>
        <translation>Noktalı</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Çizgiler</translation>
    </message>
</context>
<context>
    <name>IndicatorTooltips</name>
    <message>
        <source>Bears Power</source>
        <translation>Ayı Gücü</translation>
    </message>
    <message>
        <source>Bulls Power</source>
        <translation>Boğa Gücü</translation>
    </message>
    <message>
        <source>Money Flow Index</source>
        <translation>Para Akışı Endeksi</translation>
    </message>
    <message>
        <source>RSI</source>
        <translation>RSI</translation>
    </message>
    <message>
        <source>Commodity Channel Index</source>
        <translation>Emtia Kanal Endeksi</translation>
    </message>
    <message>
        <source>Momentum</source>
        <translation>Momentum</translation>
    </message>
    <message>
        <source>Standard Deviation</source>
        <translation>Standart Sapma</translation>
    </message>
    <message>
        <source>Force Index</source>
        <translation>Kuvvet Endeksi</translation>
    </message>
    <message>
        <source>Williams %R</source>
        <translation>Williams %R</translation>
    </message>
    <message>
        <source>DeMarker</source>
        <translation>DeMarker</translation>
    </message>
    <message>
        <source>Average True Range</source>
        <translation>Ortalama Gerçek Aralık</translation>
    </message>
    <message>
        <source>On Balance Volume</source>
        <translation>Denge İşlem Hacmi</translation>
    </message>
    <message>
        <source>Accumulation/Distribution</source>
        <translation>Birikim/Dağılım</translation>
    </message>
    <message>
        <source>ADX</source>
        <translation>ADX</translation>
    </message>
    <message>
        <source>Bollinger</source>
        <translation>Bollinger</translation>
    </message>
    <message>
        <source>Moving Average</source>
        <translation>Hareketli Ortalama</translation>
    </message>
    <message>
        <source>Parabolic SAR</source>
        <translation>Parabolic SAR</translation>
    </message>
    <message>
        <source>Envelope Upper</source>
        <translation>Üst Zarf</translation>
    </message>
    <message>
        <source>Envelope Lower</source>
        <translation>Alt Zarf</translation>
    </message>
    <message>
        <source>Alligator Jaws</source>
        <translation>Alligator Çene</translation>
    </message>
    <message>
        <source>Alligator Teeth</source>
        <translation>Alligator Diş</translation>
    </message>
    <message>
        <source>Alligator Lips</source>
        <translation>Alligator Dudak</translation>
    </message>
    <message>
        <source>RVI Line 1</source>
        <translation>RVI Çizgi 1</translation>
    </message>
    <message>
        <source>RVI Line 2</source>
        <translation>RVI Çizgi 2</translation>
    </message>
    <message>
        <source>%1
Value: %2</source>
        <translation>%1
Değer: %2</translation>
    </message>
</context>
<context>
    <name>JournalWidget</name>
    <message>
        <source>Time</source>
        <translation>Zaman</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Kaynak</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mesaj</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Trade account login</source>
        <translation>İşlem hesabına giriş</translation>
    </message>
    <message>
        <source>Authorization allows to get access to the trade account</source>
        <translation>Giriş yaparak işlem hesabınıza erişebilirsiniz</translation>
    </message>
    <message>
        <source>Save Password</source>
        <translation>Şifreyi Kaydet</translation>
    </message>
    <message>
        <source>Login:</source>
        <translation>Hesap No:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Şifre:</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>Sunucu:</translation>
    </message>
</context>
<context>
    <name>MainWindowForm</name>
    <message>
        <source>Symbol</source>
        <translation>Sembol</translation>
    </message>
    <message>
        <source>Bid</source>
        <translation>Alış</translation>
    </message>
    <message>
        <source>Ask</source>
        <translation>Satış</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Spread</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Yüksek</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Düşük</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zaman</translation>
    </message>
    <message>
        <source>%H</source>
        <translation>%H</translation>
    </message>
    <message>
        <source>%L</source>
        <translation>%L</translation>
    </message>
    <message>
        <source>symbol</source>
        <translation>sembol</translation>
    </message>
    <message>
        <source>ticket</source>
        <translation>bilet</translation>
    </message>
    <message>
        <source>time</source>
        <translation>zaman</translation>
    </message>
    <message>
        <source>type</source>
        <translation>tür</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>hacim</translation>
    </message>
    <message>
        <source>open Price</source>
        <translation>Açılış Fiyatı</translation>
    </message>
    <message>
        <source>S/L</source>
        <translation>Zarar Durdur</translation>
    </message>
    <message>
        <source>T/P</source>
        <translation>Kâr Al</translation>
    </message>
    <message>
        <source>current price</source>
        <translation>Güncel Fiyat</translation>
    </message>
    <message>
        <source>swap</source>
        <translation>swap</translation>
    </message>
    <message>
        <source>profit</source>
        <translation>kâr</translation>
    </message>
    <message>
        <source>open time</source>
        <translation>açılış zamanı</translation>
    </message>
    <message>
        <source>s/l</source>
        <translation>zarar durdur</translation>
    </message>
    <message>
        <source>t/p</source>
        <translation>kâr al</translation>
    </message>
    <message>
        <source>price (open)</source>
        <translation>fiyat (açılış)</translation>
    </message>
    <message>
        <source>price</source>
        <translation>fiyat</translation>
    </message>
    <message>
        <source>commission</source>
        <translation>komisyon</translation>
    </message>
    <message>
        <source>close time</source>
        <translation>kapanış zamanı</translation>
    </message>
    <message>
        <source>state</source>
        <translation>durum</translation>
    </message>
    <message>
        <source>order</source>
        <translation>emir</translation>
    </message>
    <message>
        <source>comment</source>
        <translation>yorum</translation>
    </message>
    <message>
        <source>Positions</source>
        <translation>Pozisyonlar</translation>
    </message>
    <message>
        <source>Buy Volume</source>
        <translation>Alım Hacmi</translation>
    </message>
    <message>
        <source>Buy Price Average</source>
        <translation>Ortalama Alım Fiyatı</translation>
    </message>
    <message>
        <source>Sell Volume</source>
        <translation>Satım Hacmi</translation>
    </message>
    <message>
        <source>Sell Price Average</source>
        <translation>Ortalama Satım Fiyatı</translation>
    </message>
    <message>
        <source>Net Volume</source>
        <translation>Net Hacim</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>Kâr</translation>
    </message>
    <message>
        <source>Connect to Trade server</source>
        <translation>İşlem Sunucusuna Bağlan</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Çıkış</translation>
    </message>
    <message>
        <source>New Order</source>
        <translation>Yeni Emir</translation>
    </message>
    <message>
        <source>Place New Order</source>
        <translation>Yeni Emir Ver</translation>
    </message>
    <message>
        <source>Tile Windows</source>
        <translation>Pencereleri Döşe</translation>
    </message>
    <message>
        <source>Cascade</source>
        <translation>Art Arda Diz</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Hakkında</translation>
    </message>
    <message>
        <source>Cursor</source>
        <translation>İmleç</translation>
    </message>
    <message>
        <source>Crosshair</source>
        <translation>Artı İmleç</translation>
    </message>
    <message>
        <source>Vertical Line</source>
        <translation>Dikey Çizgi</translation>
    </message>
    <message>
        <source>Horizontal Line</source>
        <translation>Yatay Çizgi</translation>
    </message>
    <message>
        <source>Trendline</source>
        <translation>Trend Çizgisi</translation>
    </message>
    <message>
        <source>Fibonacci Retracement</source>
        <translation>Fibonacci Düzeltmesi</translation>
    </message>
    <message>
        <source>1 Minute chart</source>
        <translation>1 Dakikalık Grafik</translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation>5 Dakika</translation>
    </message>
    <message>
        <source>15 minutes chart</source>
        <translation>15 Dakikalık Grafik</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30 Dakika</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 Saat</translation>
    </message>
    <message>
        <source>4 Hours</source>
        <translation>4 Saat</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Günlük</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Haftalık</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Aylık</translation>
    </message>
    <message>
        <source>ZOOMIN</source>
        <translation>YAKINLAŞTIR</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Yakınlaştır</translation>
    </message>
    <message>
        <source>ZOOMOUT</source>
        <translation>UZAKLAŞTIR</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Uzaklaştır</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Bağlan</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Bağlantıyı Kes</translation>
    </message>
    <message>
        <source>Open Demo</source>
        <translation>Demo Hesap Aç</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Şifre Değiştir</translation>
    </message>
    <message>
        <source>Charts</source>
        <translation>Grafikler</translation>
    </message>
    <message>
        <source>Copy Trading</source>
        <translation>Kopya İşlem</translation>
    </message>
    <message>
        <source>Bar Chart</source>
        <translation>Çubuk Grafik</translation>
    </message>
    <message>
        <source>Candlesticks</source>
        <translation>Mum Grafik</translation>
    </message>
    <message>
        <source>Refresh Broker List</source>
        <translation>Aracı Kurum Listesini Yenile</translation>
    </message>
    <message>
        <source>Toggle Suspension Detection</source>
        <translation>Askıya Alma Algılamasını Aç/Kapat</translation>
    </message>
    <message>
        <source>Default Colors</source>
        <translation>Varsayılan Renkler</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Takvim</translation>
    </message>
    <message>
        <source>Toolbox</source>
        <translation>Araç Kutusu</translation>
    </message>
    <message>
        <source>Markets</source>
        <translation>Piyasalar</translation>
    </message>
    <message>
        <source>Trade</source>
        <translation>Alım Satım</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Geçmiş</translation>
    </message>
    <message>
        <source>Net Trade</source>
        <translation>Net Alım Satım</translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation>Semboller</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Hesaplar</translation>
    </message>
    <message>
        <source>Search market</source>
        <translation>Piyasada ara</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>Araç Çubuğu</translation>
    </message>
    <message>
        <source>toolBar_2</source>
        <translation>Araç Çubuğu 2</translation>
    </message>
    <message>
        <source>toolBar_3</source>
        <translation>Araç Çubuğu 3</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Dosya</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Görünüm</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Araçlar</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Pencere</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Yardım</translation>
    </message>
    <message>
        <source>Options…</source>
        <translation>Seçenekler…</translation>
    </message>
    <message>
        <source>Auto Scroll</source>
        <translation>Otomatik Kaydırma</translation>
    </message>
    <message>
        <source>Follow the newest bars</source>
        <translation>En yeni çubukları takip et</translation>
    </message>
    <message>
        <source>Chart Shift</source>
        <translation>Grafik Kaydırma</translation>
    </message>
    <message>
        <source>Leave room right of the newest bar</source>
        <translation>En yeni çubuğun sağında boşluk bırak</translation>
    </message>
    <message>
        <source>Trailing</source>
        <translation>İz süren</translation>
    </message>
    <message>
        <source>Ray</source>
        <translation>Işın</translation>
    </message>
    <message>
        <source>Parallel Channel</source>
        <translation>Paralel Kanal</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Dikdörtgen</translation>
    </message>
    <message>
        <source>Text Label</source>
        <translation>Metin Etiketi</translation>
    </message>
    <message>
        <source>Fibonacci Extension</source>
        <translation>Fibonacci Genişlemesi</translation>
    </message>
    <message>
        <source>Magnet</source>
        <translation>Mıknatıs</translation>
    </message>
    <message>
        <source>Heikin-Ashi</source>
        <translation>Heikin-Ashi mumları</translation>
    </message>
</context>
<context>
    <name>MarketWatchPanel</name>
    <message>
        <source>Symbol</source>
        <translation>Sembol</translation>
    </message>
    <message>
        <source>Bid</source>
        <translation>Alış</translation>
    </message>
    <message>
        <source>Ask</source>
        <translation>Satış</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Spread</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Yüksek</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Düşük</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zaman</translation>
    </message>
    <message>
        <source>Change %H</source>
        <translation>Değişim %H</translation>
    </message>
    <message>
        <source>Change %L</source>
        <translation>Değişim %L</translation>
    </message>
    <message>
        <source>Show Chart</source>
        <translation>Grafiği Göster</translation>
    </message>
    <message>
        <source>Change Color</source>
        <translation>Rengi Değiştir</translation>
    </message>
    <message>
        <source>Change Font Size</source>
        <translation>Yazı Boyutunu Değiştir</translation>
    </message>
    <message>
        <source>Add/Hide Symbol</source>
        <translation>Sembol Ekle/Gizle</translation>
    </message>
    <message>
        <source>Symbol Specification</source>
        <translation>Sembol Özellikleri</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Sütunlar</translation>
    </message>
    <message>
        <source>Change Table Color</source>
        <translation>Tablo Rengini Değiştir</translation>
    </message>
    <message>
        <source>Change color for:</source>
        <translation>Renklendirme:</translation>
    </message>
    <message>
        <source>one color</source>
        <translation>tek renk</translation>
    </message>
    <message>
        <source>custom design</source>
        <translation>özel tasarım</translation>
    </message>
    <message>
        <source>Select Table Color</source>
        <translation>Tablo Rengini Seçin</translation>
    </message>
    <message>
        <source>Select Base Color</source>
        <translation>Temel Rengi Seçin</translation>
    </message>
    <message>
        <source>Select Alternate Color</source>
        <translation>Alternatif Rengi Seçin</translation>
    </message>
    <message>
        <source>Select Font Size</source>
        <translation>Yazı Boyutunu Seçin</translation>
    </message>
    <message>
        <source>Font Size:</source>
        <translation>Yazı Boyutu:</translation>
    </message>
    <message>
        <source>Alert…</source>
        <translation>Uyarı…</translation>
    </message>
</context>
<context>
    <name>MyCloseButton</name>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
</context>
<context>
    <name>New_Order</name>
    <message>
        <source>New Order</source>
        <translation>Yeni Emir</translation>
    </message>
    <message>
        <source>Client Name</source>
        <translation>Müşteri Adı</translation>
    </message>
    <message>
        <source>Server Name</source>
        <translation>Sunucu Adı</translation>
    </message>
    <message>
        <source>Tick Chart: </source>
        <translation>Tik Grafiği: </translation>
    </message>
    <message>
        <source>Instant Execution</source>
        <translation>Anında Gerçekleştirme</translation>
    </message>
    <message>
        <source>Pending Order</source>
        <translation>Bekleyen Emir</translation>
    </message>
    <message>
        <source>Buy Limit</source>
        <translation>Al Limit</translation>
    </message>
    <message>
        <source>Sell Limit</source>
        <translation>Sat Limit</translation>
    </message>
    <message>
        <source>Buy Stop</source>
        <translation>Al Stop</translation>
    </message>
    <message>
        <source>Sell Stop</source>
        <translation>Sat Stop</translation>
    </message>
    <message>
        <source>Buy Stop Limit</source>
        <translation>Al Stop Limit</translation>
    </message>
    <message>
        <source>Sell Stop Limit</source>
        <translation>Sat Stop Limit</translation>
    </message>
    <message>
        <source>GTC</source>
        <translation>İptal Edilene Kadar</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Bugün</translation>
    </message>
    <message>
        <source>Specified</source>
        <translation>Belirtilen Tarih</translation>
    </message>
    <message>
        <source>Positions:</source>
        <translation>Pozisyonlar:</translation>
    </message>
    <message>
        <source>Order Type:</source>
        <translation>Emir Türü:</translation>
    </message>
    <message>
        <source>Price:</source>
        <translation>Fiyat:</translation>
    </message>
    <message>
        <source>Stop Limit Price:</source>
        <translation>Stop Limit Fiyatı:</translation>
    </message>
    <message>
        <source>Expiration:</source>
        <translation>Son Geçerlilik:</translation>
    </message>
    <message>
        <source>Expiration date:</source>
        <translation>Son geçerlilik tarihi:</translation>
    </message>
    <message>
        <source>Sell</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Al</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Emir Ver</translation>
    </message>
    <message>
        <source>Instrument:</source>
        <translation>Enstrüman:</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Hacim:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Tür:</translation>
    </message>
    <message>
        <source>Stop Loss:</source>
        <translation>Zarar Durdur:</translation>
    </message>
    <message>
        <source>Take Profit:</source>
        <translation>Kâr Al:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Yorum:</translation>
    </message>
    <message>
        <source>Sell: %1</source>
        <translation>Sat: %1</translation>
    </message>
    <message>
        <source>Buy: %1</source>
        <translation>Al: %1</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Emir</translation>
    </message>
    <message>
        <source>Modify Order #%1</source>
        <translation>#%1 Numaralı Emri Değiştir</translation>
    </message>
    <message>
        <source>Delete Order #%1</source>
        <translation>#%1 Numaralı Emri Sil</translation>
    </message>
    <message>
        <source>Order #%1 no longer exists.</source>
        <translation>#%1 numaralı emir artık mevcut değil.</translation>
    </message>
    <message>
        <source>Close By Hedge</source>
        <translation>Karşıt Pozisyonla Kapat</translation>
    </message>
    <message>
        <source>Close Position By Hedge #%1</source>
        <translation>#%1 Numaralı Pozisyonu Karşıt Pozisyonla Kapat</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Pozisyon</translation>
    </message>
    <message>
        <source>Modify Position #%1</source>
        <translation>#%1 Numaralı Pozisyonu Değiştir</translation>
    </message>
    <message>
        <source>Close Position #%1</source>
        <translation>#%1 Numaralı Pozisyonu Kapat</translation>
    </message>
    <message>
        <source>Position #%1 is no longer open.</source>
        <translation>#%1 numaralı pozisyon artık açık değil.</translation>
    </message>
    <message>
        <source>Please wait while request sending...</source>
        <translation>İstek gönderiliyor, lütfen bekleyin...</translation>
    </message>
    <message>
        <source>No answer from the server. The request may still have been executed: check the Trade tab.</source>
        <translation>Sunucudan yanıt alınamadı. İstek yine de gerçekleştirilmiş olabilir: Alım Satım sekmesini kontrol edin.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Order #%1 has a price or volume that cannot be sent.</source>
        <translation>#%1 numaralı emrin fiyatı veya hacmi gönderilemez.</translation>
    </message>
    <message>
        <source>Position #%1 has a price or volume that cannot be sent.</source>
        <translation>#%1 numaralı pozisyonun fiyatı veya hacmi gönderilemez.</translation>
    </message>
    <message>
        <source>%1 lots is more than %2 allows: at most %3 lots.</source>
        <translation>%1 lot, %2 için izin verilenden fazla: en çok %3 lot.</translation>
    </message>
    <message>
        <source>The expiration time has to lie at least one minute ahead.</source>
        <translation>Sona erme zamanı en az bir dakika ileride olmalıdır.</translation>
    </message>
    <message>
        <source>%1 (#%2 at %3)</source>
        <translation>%1 (#%2, %3 fiyatından)</translation>
    </message>
</context>
<context>
    <name>OneClickTradingButtons</name>
    <message>
        <source>SELL</source>
        <translation>SAT</translation>
    </message>
    <message>
        <source>BUY</source>
        <translation>AL</translation>
    </message>
    <message>
        <source>Clicked again at once: the second order was not sent.</source>
        <translation>Hemen tekrar tıklandı: ikinci emir gönderilmedi.</translation>
    </message>
</context>
<context>
    <name>OpenDemoDlg</name>
    <message>
        <source>Open demo account</source>
        <translation>Demo hesap aç</translation>
    </message>
    <message>
        <source>Create a Demo Account</source>
        <translation>Demo Hesap Oluştur</translation>
    </message>
    <message>
        <source>I accept Terms &amp; Conditions for Opening This Demo Account</source>
        <translation>Bu demo hesabın açılmasına ilişkin Şartlar &amp; Koşulları kabul ediyorum</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Kaydol</translation>
    </message>
    <message>
        <source>Please waitting while processing...</source>
        <translation>İşleminiz yapılıyor, lütfen bekleyin...</translation>
    </message>
    <message>
        <source>Login:</source>
        <translation>Hesap No:</translation>
    </message>
    <message>
        <source>Main Password:</source>
        <translation>Ana Şifre:</translation>
    </message>
    <message>
        <source>Read-Only Password:</source>
        <translation>Salt Okunur Şifre:</translation>
    </message>
    <message>
        <source>ServerName:</source>
        <translation>Sunucu Adı:</translation>
    </message>
    <message>
        <source>Copy To Clipboard</source>
        <translation>Panoya Kopyala</translation>
    </message>
    <message>
        <source>Proceed to Login</source>
        <translation>Girişe Devam Et</translation>
    </message>
    <message>
        <source>First Name:</source>
        <translation>Ad:</translation>
    </message>
    <message>
        <source>LastName:</source>
        <translation>Soyad:</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>E-posta:</translation>
    </message>
    <message>
        <source>Phone Number:</source>
        <translation>Telefon Numarası:</translation>
    </message>
    <message>
        <source>Leverage:</source>
        <translation>Kaldıraç:</translation>
    </message>
    <message>
        <source>Deposit:</source>
        <translation>Yatırılacak Tutar:</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Kabul Et</translation>
    </message>
    <message>
        <source>Demo Account</source>
        <translation>Demo Hesap</translation>
    </message>
    <message>
        <source>Server is not available</source>
        <translation>Sunucu kullanılamıyor</translation>
    </message>
    <message>
        <source>Deposit is not available</source>
        <translation>Yatırılacak tutar seçeneği mevcut değil</translation>
    </message>
    <message>
        <source>Leverage is not available</source>
        <translation>Kaldıraç seçeneği mevcut değil</translation>
    </message>
    <message>
        <source>Please check accept button</source>
        <translation>Lütfen kabul kutusunu işaretleyin</translation>
    </message>
    <message>
        <source>Please input first name correctly</source>
        <translation>Lütfen adınızı doğru girin</translation>
    </message>
    <message>
        <source>Please input last name correctly</source>
        <translation>Lütfen soyadınızı doğru girin</translation>
    </message>
    <message>
        <source>Please input email correctly</source>
        <translation>Lütfen e-posta adresinizi doğru girin</translation>
    </message>
    <message>
        <source>Please input phone number correctly</source>
        <translation>Lütfen telefon numaranızı doğru girin</translation>
    </message>
    <message>
        <source>Can not create demo account!</source>
        <translation>Demo hesap oluşturulamadı!</translation>
    </message>
    <message>
        <source>No connection with Server</source>
        <translation>Sunucuyla bağlantı yok</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>Options</source>
        <translation>Seçenekler</translation>
    </message>
    <message>
        <source>Trade</source>
        <translation>Alım Satım</translation>
    </message>
    <message>
        <source>Ask before closing or deleting from the trade table</source>
        <translation>İşlem tablosundan kapatmadan veya silmeden önce sor</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>QMdiSubWindow</name>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Geri Yükle</translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation>&amp;Taşı</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>&amp;Boyut</translation>
    </message>
    <message>
        <source>Mi&amp;nimize</source>
        <translation>&amp;Simge Durumuna Küçült</translation>
    </message>
    <message>
        <source>Ma&amp;ximize</source>
        <translation>&amp;Ekranı Kapla</translation>
    </message>
    <message>
        <source>Stay on &amp;Top</source>
        <translation>&amp;Her Zaman Üstte</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Kapat</translation>
    </message>
</context>
<context>
    <name>ShowSymbolDialog</name>
    <message>
        <source>Show/Hide Symbols</source>
        <translation>Sembolleri Göster/Gizle</translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation>Semboller</translation>
    </message>
</context>
<context>
    <name>StatementReport</name>
    <message>
        <source>Account Statement</source>
        <translation>Hesap Özeti</translation>
    </message>
    <message>
        <source>Dated: %1</source>
        <translation>Tarih: %1</translation>
    </message>
    <message>
        <source>Client Name: %1</source>
        <translation>Müşteri Adı: %1</translation>
    </message>
    <message>
        <source>Account Number: %1, %2</source>
        <translation>Hesap Numarası: %1, %2</translation>
    </message>
    <message>
        <source>Broker Name: %1</source>
        <translation>Aracı Kurum: %1</translation>
    </message>
    <message>
        <source>Closed Positions</source>
        <translation>Kapalı Pozisyonlar</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>Sembol</translation>
    </message>
    <message>
        <source>Ticket</source>
        <translation>Bilet</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zaman</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tür</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Hacim</translation>
    </message>
    <message>
        <source>S / L</source>
        <translation>Zarar Durdur</translation>
    </message>
    <message>
        <source>T / P</source>
        <translation>Kâr Al</translation>
    </message>
    <message>
        <source>Price (Open)</source>
        <translation>Fiyat (Açılış)</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Fiyat</translation>
    </message>
    <message>
        <source>Swap</source>
        <translation>Swap</translation>
    </message>
    <message>
        <source>Commission</source>
        <translation>Komisyon</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>Kâr</translation>
    </message>
    <message>
        <source>Close Time</source>
        <translation>Kapanış Zamanı</translation>
    </message>
    <message>
        <source>Open Positions</source>
        <translation>Açık Pozisyonlar</translation>
    </message>
    <message>
        <source>Open Price</source>
        <translation>Açılış Fiyatı</translation>
    </message>
    <message>
        <source>Current Price</source>
        <translation>Güncel Fiyat</translation>
    </message>
    <message>
        <source>Balance</source>
        <translation>Bakiye</translation>
    </message>
    <message>
        <source>Deposit</source>
        <translation>Para Yatırma</translation>
    </message>
    <message>
        <source>Withdraw</source>
        <translation>Para Çekme</translation>
    </message>
    <message>
        <source>Equity</source>
        <translation>Varlık</translation>
    </message>
    <message>
        <source>Loss</source>
        <translation>Zarar</translation>
    </message>
    <message>
        <source>en</source>
        <comment>language code</comment>
        <extracomment>The language code of the account statement page (en, tr, ar).</extracomment>
        <translation>tr</translation>
    </message>
    <message>
        <source>Server: %1</source>
        <translation>Sunucu: %1</translation>
    </message>
    <message>
        <source>Currency: %1</source>
        <translation>Para birimi: %1</translation>
    </message>
    <message>
        <source>Period: %1</source>
        <translation>Dönem: %1</translation>
    </message>
    <message>
        <source>Pending Orders</source>
        <translation>Bekleyen Emirler</translation>
    </message>
    <message>
        <source>Stop Limit Price</source>
        <translation>Stop Limit Fiyatı</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Durum</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Sonuçlar</translation>
    </message>
    <message>
        <source>Gross Profit</source>
        <translation>Brüt Kâr</translation>
    </message>
    <message>
        <source>Gross Loss</source>
        <translation>Brüt Zarar</translation>
    </message>
    <message>
        <source>Profit Factor</source>
        <translation>Kâr Faktörü</translation>
    </message>
    <message>
        <source>Total Trades</source>
        <translation>Toplam İşlem</translation>
    </message>
    <message>
        <source>Winning Trades</source>
        <translation>Kazançlı İşlemler</translation>
    </message>
    <message>
        <source>Losing Trades</source>
        <translation>Zararlı İşlemler</translation>
    </message>
    <message>
        <source>Largest Win</source>
        <translation>En Büyük Kazanç</translation>
    </message>
    <message>
        <source>Largest Loss</source>
        <translation>En Büyük Zarar</translation>
    </message>
    <message>
        <source>Average Win</source>
        <translation>Ortalama Kazanç</translation>
    </message>
    <message>
        <source>Average Loss</source>
        <translation>Ortalama Zarar</translation>
    </message>
    <message>
        <source>Maximal Drawdown</source>
        <translation>En Büyük Düşüş</translation>
    </message>
    <message>
        <source>By Symbol</source>
        <translation>Sembole Göre</translation>
    </message>
    <message>
        <source>Trades</source>
        <translation>İşlemler</translation>
    </message>
    <message>
        <source>Balance and Equity</source>
        <translation>Bakiye ve Varlık</translation>
    </message>
    <message>
        <source>Blue: balance after each deal. Green, dashed: the equity now.</source>
        <translation>Mavi: her işlemden sonraki bakiye. Yeşil, kesikli: şu anki varlık.</translation>
    </message>
    <message>
        <source>The statement could not be composed.</source>
        <translation>Hesap özeti oluşturulamadı.</translation>
    </message>
</context>
<context>
    <name>SymbolChartWidget</name>
    <message>
        <source>Loading history…</source>
        <translation>Geçmiş yükleniyor…</translation>
    </message>
    <message>
        <source>Chart: %1 Time Frame: %2</source>
        <translation>Grafik: %1 Zaman Dilimi: %2</translation>
    </message>
    <message>
        <source>en_US</source>
        <comment>locale of the dates on the time axis: tr_TR in Turkish, ar_LY in Arabic</comment>
        <translation>tr_TR</translation>
    </message>
</context>
<context>
    <name>SymbolSpecificationDialog</name>
    <message>
        <source>Instrument Specifications - %1</source>
        <translation>Enstrüman Özellikleri - %1</translation>
    </message>
    <message>
        <source>Symbol: %1</source>
        <translation>Sembol: %1</translation>
    </message>
    <message>
        <source>Instrument Specifications</source>
        <translation>Enstrüman Özellikleri</translation>
    </message>
    <message>
        <source>Symbol:</source>
        <translation>Sembol:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Açıklama:</translation>
    </message>
    <message>
        <source>Digits:</source>
        <translation>Ondalık Basamak:</translation>
    </message>
    <message>
        <source>Contract Size:</source>
        <translation>Sözleşme Büyüklüğü:</translation>
    </message>
    <message>
        <source>Min Volume:</source>
        <translation>Min. Hacim:</translation>
    </message>
    <message>
        <source>Max Volume:</source>
        <translation>Maks. Hacim:</translation>
    </message>
    <message>
        <source>Step Volume:</source>
        <translation>Hacim Adımı:</translation>
    </message>
    <message>
        <source>Swap Details</source>
        <translation>Swap Ayrıntıları</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Tür:</translation>
    </message>
    <message>
        <source>Days:</source>
        <translation>Günler:</translation>
    </message>
    <message>
        <source>Long:</source>
        <translation>Uzun Pozisyon:</translation>
    </message>
    <message>
        <source>Short:</source>
        <translation>Kısa Pozisyon:</translation>
    </message>
    <message>
        <source>Swap Rates</source>
        <translation>Swap Oranları</translation>
    </message>
    <message>
        <source>Quotes Session</source>
        <translation>Fiyat Seansı</translation>
    </message>
    <message>
        <source>Trade Session</source>
        <translation>İşlem Seansı</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Kapalı</translation>
    </message>
    <message>
        <source>Sunday:</source>
        <translation>Pazar:</translation>
    </message>
    <message>
        <source>Monday:</source>
        <translation>Pazartesi:</translation>
    </message>
    <message>
        <source>Tuesday:</source>
        <translation>Salı:</translation>
    </message>
    <message>
        <source>Wednesday:</source>
        <translation>Çarşamba:</translation>
    </message>
    <message>
        <source>Thursday:</source>
        <translation>Perşembe:</translation>
    </message>
    <message>
        <source>Friday:</source>
        <translation>Cuma:</translation>
    </message>
    <message>
        <source>Saturday:</source>
        <translation>Cumartesi:</translation>
    </message>
</context>
<context>
    <name>TradeEvents</name>
    <message>
        <source>Position #%1 %2 closed by stop loss at %3, profit %4</source>
        <translation>#%1 %2 pozisyonu zarar durdur ile %3 fiyatından kapandı, kâr %4</translation>
    </message>
    <message>
        <source>Position #%1 %2 closed by take profit at %3, profit %4</source>
        <translation>#%1 %2 pozisyonu kâr al ile %3 fiyatından kapandı, kâr %4</translation>
    </message>
    <message>
        <source>Position #%1 %2 closed by stop out at %3, profit %4</source>
        <translation>#%1 %2 pozisyonu stop out ile %3 fiyatından kapandı, kâr %4</translation>
    </message>
    <message>
        <source>Order #%1 filled at %2</source>
        <translation>#%1 emri %2 fiyatından gerçekleşti</translation>
    </message>
    <message>
        <source>Order #%1 expired</source>
        <translation>#%1 emrinin süresi doldu</translation>
    </message>
    <message>
        <source>Trade Info</source>
        <translation>İşlem Bilgisi</translation>
    </message>
</context>
<context>
    <name>TradeLevels</name>
    <message>
        <source>Buy Limit at %1</source>
        <translation>%1 fiyatından Buy Limit</translation>
    </message>
    <message>
        <source>Sell Limit at %1</source>
        <translation>%1 fiyatından Sell Limit</translation>
    </message>
    <message>
        <source>Buy Stop at %1</source>
        <translation>%1 fiyatından Buy Stop</translation>
    </message>
    <message>
        <source>Sell Stop at %1</source>
        <translation>%1 fiyatından Sell Stop</translation>
    </message>
    <message>
        <source>Ask Line</source>
        <translation>Ask çizgisi</translation>
    </message>
    <message>
        <source>%1 %2 %3 at %4, %5</source>
        <translation>%1 %2 %3, %4 fiyatından, %5</translation>
    </message>
    <message>
        <source>%1 %2 %3 at %4</source>
        <translation>%1 %2 %3, %4 fiyatından</translation>
    </message>
    <message>
        <source>SL %1</source>
        <translation>ZD %1</translation>
    </message>
    <message>
        <source>TP %1</source>
        <translation>KA %1</translation>
    </message>
    <message>
        <source>The price must be above zero.</source>
        <translation>Fiyat sıfırdan büyük olmalıdır.</translation>
    </message>
    <message>
        <source>A buy limit must lie below the ask.</source>
        <translation>Buy limit emri ask fiyatının altında olmalıdır.</translation>
    </message>
    <message>
        <source>A sell limit must lie above the bid.</source>
        <translation>Sell limit emri bid fiyatının üstünde olmalıdır.</translation>
    </message>
    <message>
        <source>A buy stop must lie above the ask.</source>
        <translation>Buy stop emri ask fiyatının üstünde olmalıdır.</translation>
    </message>
    <message>
        <source>A sell stop must lie below the bid.</source>
        <translation>Sell stop emri bid fiyatının altında olmalıdır.</translation>
    </message>
    <message>
        <source>The stop loss of a buy must lie below %1.</source>
        <translation>Alış pozisyonunun zarar durdurma seviyesi %1 altında olmalıdır.</translation>
    </message>
    <message>
        <source>The take profit of a sell must lie below %1.</source>
        <translation>Satış pozisyonunun kâr alma seviyesi %1 altında olmalıdır.</translation>
    </message>
    <message>
        <source>The stop loss of a sell must lie above %1.</source>
        <translation>Satış pozisyonunun zarar durdurma seviyesi %1 üstünde olmalıdır.</translation>
    </message>
    <message>
        <source>The take profit of a buy must lie above %1.</source>
        <translation>Alış pozisyonunun kâr alma seviyesi %1 üstünde olmalıdır.</translation>
    </message>
    <message>
        <source>Modify Order</source>
        <translation>Emri Değiştir</translation>
    </message>
    <message>
        <source>Modify Position</source>
        <translation>Pozisyonu Değiştir</translation>
    </message>
    <message>
        <source>Delete Order</source>
        <translation>Emri Sil</translation>
    </message>
    <message>
        <source>Close Position</source>
        <translation>Pozisyonu Kapat</translation>
    </message>
    <message>
        <source>Break even</source>
        <translation>Başa baş</translation>
    </message>
    <message>
        <source>Show trade history</source>
        <translation>İşlem geçmişini göster</translation>
    </message>
    <message>
        <source>#%1 %2 %3, profit %4</source>
        <translation>#%1 %2 %3, kâr %4</translation>
    </message>
</context>
<context>
    <name>TradeLines</name>
    <message>
        <source>Buy %1</source>
        <translation>Al %1</translation>
    </message>
    <message>
        <source>Sell %1</source>
        <translation>Sat %1</translation>
    </message>
</context>
<context>
    <name>TradePanel</name>
    <message>
        <source>, Net profit: %1</source>
        <translation>, Net kâr: %1</translation>
    </message>
    <message>
        <source>, Credit: %1</source>
        <translation>, Kredi: %1</translation>
    </message>
    <message>
        <source>, Used margin: %1</source>
        <translation>, Kullanılan teminat: %1</translation>
    </message>
    <message>
        <source>, Free margin: %1</source>
        <translation>, Serbest teminat: %1</translation>
    </message>
    <message>
        <source> (soft margin call)</source>
        <translation> (teminat tamamlama uyarısı)</translation>
    </message>
    <message>
        <source>Net Volume: %1</source>
        <translation>Net Hacim: %1</translation>
    </message>
    <message>
        <source>Placed</source>
        <translation>Verildi</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Özet</translation>
    </message>
    <message>
        <source>Close Position</source>
        <translation>Pozisyonu Kapat</translation>
    </message>
    <message>
        <source>Close By Hedge</source>
        <translation>Karşıt Pozisyonla Kapat</translation>
    </message>
    <message>
        <source>Close All Position</source>
        <translation>Tüm Pozisyonları Kapat</translation>
    </message>
    <message>
        <source>Close All Profit Position</source>
        <translation>Kârdaki Tüm Pozisyonları Kapat</translation>
    </message>
    <message>
        <source>Close All Loss Position</source>
        <translation>Zarardaki Tüm Pozisyonları Kapat</translation>
    </message>
    <message>
        <source>Modify Position</source>
        <translation>Pozisyonu Değiştir</translation>
    </message>
    <message>
        <source>Delete Order</source>
        <translation>Emri Sil</translation>
    </message>
    <message>
        <source>Modify Order</source>
        <translation>Emri Değiştir</translation>
    </message>
    <message>
        <source>Auto Arrange</source>
        <translation>Otomatik Düzenle</translation>
    </message>
    <message>
        <source> Balance: %1 %2</source>
        <translation> Bakiye: %1 %2</translation>
    </message>
    <message>
        <source>, Equity: %1 %2</source>
        <translation>, Varlık: %1 %2</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Onayla</translation>
    </message>
    <message>
        <source>Close position #%1 (%2 %3 %4 lots)?</source>
        <translation>#%1 numaralı pozisyon kapatılsın mı (%2 %3 %4 lot)?</translation>
    </message>
    <message>
        <source>Delete order #%1 (%2 %3 %4 lots)?</source>
        <translation>#%1 numaralı emir silinsin mi (%2 %3 %4 lot)?</translation>
    </message>
    <message>
        <source>Close all positions?</source>
        <translation>Tüm pozisyonlar kapatılsın mı?</translation>
    </message>
    <message>
        <source>Close all positions in profit?</source>
        <translation>Kârdaki tüm pozisyonlar kapatılsın mı?</translation>
    </message>
    <message>
        <source>Close all positions in loss?</source>
        <translation>Zarardaki tüm pozisyonlar kapatılsın mı?</translation>
    </message>
    <message>
        <source>%1 points</source>
        <translation>%1 puan</translation>
    </message>
    <message>
        <source>Trailing Stop</source>
        <translation>İz Süren Stop</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Yok</translation>
    </message>
    <message>
        <source>Custom…</source>
        <translation>Özel…</translation>
    </message>
    <message>
        <source>Distance in points:</source>
        <translation>Puan cinsinden mesafe:</translation>
    </message>
</context>
<context>
    <name>TradeRules</name>
    <message>
        <source>buy</source>
        <translation>al</translation>
    </message>
    <message>
        <source>sell</source>
        <translation>sat</translation>
    </message>
    <message>
        <source>buy limit</source>
        <translation>al limit</translation>
    </message>
    <message>
        <source>sell limit</source>
        <translation>sat limit</translation>
    </message>
    <message>
        <source>buy stop</source>
        <translation>al stop</translation>
    </message>
    <message>
        <source>sell stop</source>
        <translation>sat stop</translation>
    </message>
    <message>
        <source>buy limit stop</source>
        <translation>al stop limit</translation>
    </message>
    <message>
        <source>sell limit stop</source>
        <translation>sat stop limit</translation>
    </message>
    <message>
        <source>type %1</source>
        <translation>tür %1</translation>
    </message>
    <message>
        <source>started</source>
        <translation>başlatıldı</translation>
    </message>
    <message>
        <source>placed</source>
        <translation>verildi</translation>
    </message>
    <message>
        <source>canceled</source>
        <translation>iptal edildi</translation>
    </message>
    <message>
        <source>partial</source>
        <translation>kısmi</translation>
    </message>
    <message>
        <source>filled</source>
        <translation>gerçekleşti</translation>
    </message>
    <message>
        <source>rejected</source>
        <translation>reddedildi</translation>
    </message>
    <message>
        <source>expired</source>
        <translation>süresi doldu</translation>
    </message>
    <message>
        <source>state %1</source>
        <translation>durum %1</translation>
    </message>
    <message>
        <source>balance</source>
        <translation>bakiye</translation>
    </message>
    <message>
        <source>credit</source>
        <translation>kredi</translation>
    </message>
    <message>
        <source>charge</source>
        <translation>ücret</translation>
    </message>
    <message>
        <source>Market is closed for %1.</source>
        <translation>%1 için piyasa kapalı.</translation>
    </message>
    <message>
        <source>Not enough money to execute this trade.</source>
        <translation>Bu işlemi gerçekleştirmek için yeterli bakiye yok.</translation>
    </message>
    <message>
        <source>Price has changed for %1. Please try again.</source>
        <translation>%1 fiyatı değişti. Lütfen tekrar deneyin.</translation>
    </message>
    <message>
        <source>No price available for %1.</source>
        <translation>%1 için fiyat mevcut değil.</translation>
    </message>
    <message>
        <source>Invalid order type for %1. Please check your order parameters.</source>
        <translation>%1 için geçersiz emir türü. Lütfen emir parametrelerinizi kontrol edin.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>Trade operations restricted in Read Only Mode.</source>
        <translation>Salt okunur modda alım satım işlemleri kısıtlıdır.</translation>
    </message>
    <message>
        <source>Not connected: the request was not sent.</source>
        <translation>Bağlantı yok: istek gönderilmedi.</translation>
    </message>
</context>
<context>
    <name>WindowTheme</name>
    <message>
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistem</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Açık</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Koyu</translation>
    </message>
</context>
<context>
    <name>Workspace</name>
    <message>
        <source>New Chart</source>
        <translation>Yeni Grafik</translation>
    </message>
</context>
</TS>
