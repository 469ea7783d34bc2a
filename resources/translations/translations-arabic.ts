<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About</source>
        <translation>حول</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>الإصدار </translation>
    </message>
    <message>
        <source>Last Updated: </source>
        <translation>آخر تحديث: </translation>
    </message>
    <message>
        <source>iOS</source>
        <translation>iOS</translation>
    </message>
    <message>
        <source>Android</source>
        <translation>أندرويد</translation>
    </message>
</context>
<context>
    <name>AccountTreePanel</name>
    <message>
        <source>Logins</source>
        <translation>حسابات الدخول</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Delete Account</source>
        <translation>حذف الحساب</translation>
    </message>
    <message>
        <source>Log out of this account before deleting it.</source>
        <translation>سجّل الخروج من هذا الحساب قبل حذفه.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this account?</source>
        <translation>هل أنت متأكد من رغبتك في حذف هذا الحساب؟</translation>
    </message>
</context>
<context>
    <name>AlertDialog</name>
    <message>
        <source>Modify Alert</source>
        <translation>تعديل التنبيه</translation>
    </message>
    <message>
        <source>Create Alert</source>
        <translation>إنشاء تنبيه</translation>
    </message>
    <message>
        <source>Symbol:</source>
        <translation>الرمز:</translation>
    </message>
    <message>
        <source>Condition:</source>
        <translation>الشرط:</translation>
    </message>
    <message>
        <source>Price:</source>
        <translation>السعر:</translation>
    </message>
    <message>
        <source>Sound:</source>
        <translation>الصوت:</translation>
    </message>
    <message>
        <source>Repeat:</source>
        <translation>التكرار:</translation>
    </message>
    <message>
        <source>Pause (seconds):</source>
        <translation>فترة الانتظار (بالثواني):</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>تعليق:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>لا شيء</translation>
    </message>
    <message>
        <source>Trade</source>
        <translation>تداول</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>تسجيل الدخول</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>انقطع الاتصال</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطأ</translation>
    </message>
    <message>
        <source>Notification</source>
        <translation>إشعار</translation>
    </message>
    <message>
        <source>Expiry (server time):</source>
        <translation>الانتهاء (بتوقيت الخادم):</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>مرة واحدة</translation>
    </message>
    <message>
        <source>Every time, after a pause</source>
        <translation>في كل مرة، بعد فترة انتظار</translation>
    </message>
    <message>
        <source>Bid &gt;=</source>
        <translation>سعر العرض &gt;=</translation>
    </message>
    <message>
        <source>Bid &lt;=</source>
        <translation>سعر العرض &lt;=</translation>
    </message>
    <message>
        <source>Ask &gt;=</source>
        <translation>سعر الطلب &gt;=</translation>
    </message>
    <message>
        <source>Ask &lt;=</source>
        <translation>سعر الطلب &lt;=</translation>
    </message>
    <message>
        <source>The price must be a positive number.</source>
        <translation>يجب أن يكون السعر رقمًا موجبًا.</translation>
    </message>
    <message>
        <source>The symbol is not known on this account.</source>
        <translation>هذا الرمز غير معروف في هذا الحساب.</translation>
    </message>
    <message>
        <source>The expiry has already passed.</source>
        <translation>لقد انقضى وقت الانتهاء بالفعل.</translation>
    </message>
    <message>
        <source>An account holds at most %1 alerts; delete some first.</source>
        <translation>يحتفظ الحساب بـ %1 تنبيه على الأكثر؛ احذف بعضها أولاً.</translation>
    </message>
    <message>
        <source>The alert&apos;s settings are out of range.</source>
        <translation>إعدادات التنبيه خارج النطاق المسموح.</translation>
    </message>
</context>
<context>
    <name>AlertLines</name>
    <message>
        <source>Modify alert…</source>
        <translation>تعديل التنبيه…</translation>
    </message>
    <message>
        <source>Delete alert</source>
        <translation>حذف التنبيه</translation>
    </message>
</context>
<context>
    <name>AlertsPanel</name>
    <message>
        <source>triggered at %1</source>
        <translation>انطلق في %1</translation>
    </message>
    <message>
        <source>expired</source>
        <translation>منتهي</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>معطّل</translation>
    </message>
    <message>
        <source>active</source>
        <translation>نشط</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>صوت</translation>
    </message>
    <message>
        <source>Notification</source>
        <translation>إشعار</translation>
    </message>
    <message>
        <source>every %1 s</source>
        <translation>كل %1 ث</translation>
    </message>
    <message>
        <source>None</source>
        <translation>لا شيء</translation>
    </message>
    <message>
        <source>Create…</source>
        <translation>إنشاء…</translation>
    </message>
    <message>
        <source>Modify…</source>
        <translation>تعديل…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>تعطيل</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>تفعيل</translation>
    </message>
    <message>
        <source>Delete all triggered</source>
        <translation>حذف كل التنبيهات المنطلقة</translation>
    </message>
    <message>
        <source>%1 %2 %3 reached at %4</source>
        <translation>تم بلوغ %1 %2 %3 عند %4</translation>
    </message>
    <message>
        <source>Alert</source>
        <translation>تنبيه</translation>
    </message>
    <message>
        <source>Alerts</source>
        <translation>التنبيهات</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>الرمز</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>الشرط</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>السعر</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>الإجراء</translation>
    </message>
    <message>
        <source>Expiry</source>
        <translation>الانتهاء</translation>
    </message>
    <message>
        <source>State</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>تعليق</translation>
    </message>
</context>
<context>
    <name>BarReadout</name>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>الوقت</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>الافتتاح</translation>
    </message>
    <message>
        <source>High</source>
        <translation>الأعلى</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>الأدنى</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>الإغلاق</translation>
    </message>
</context>
<context>
    <name>BrokerDirectoryMonitor</name>
    <message>
        <source>Server Suspended</source>
        <translation>الخادم موقوف مؤقتًا</translation>
    </message>
    <message>
        <source>Server Unavailable. Please contact your broker.</source>
        <translation>الخادم غير متاح. يرجى التواصل مع الوسيط.</translation>
    </message>
</context>
<context>
    <name>ChangePasswordDlg</name>
    <message>
        <source>Change Password</source>
        <translation>تغيير كلمة المرور</translation>
    </message>
    <message>
        <source>Main Password</source>
        <translation>كلمة المرور الرئيسية</translation>
    </message>
    <message>
        <source>Read-Only Password</source>
        <translation>كلمة مرور القراءة فقط</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Main Password:</source>
        <translation>كلمة المرور الرئيسية:</translation>
    </message>
    <message>
        <source>New Password:</source>
        <translation>كلمة المرور الجديدة:</translation>
    </message>
    <message>
        <source>Confirm Password:</source>
        <translation>تأكيد كلمة المرور:</translation>
    </message>
    <message>
        <source>Main password is not correct!</source>
        <translation>كلمة المرور الرئيسية غير صحيحة!</translation>
    </message>
    <message>
        <source>New password does not match!</source>
        <translation>كلمة المرور الجديدة غير متطابقة!</translation>
    </message>
    <message>
        <source>New password can not be empty!</source>
        <translation>لا يمكن أن تكون كلمة المرور الجديدة فارغة!</translation>
    </message>
    <message>
        <source>New password can not contain &quot;;&quot; or line breaks!</source>
        <translation>لا يمكن أن تحتوي كلمة المرور الجديدة على &quot;;&quot; أو فواصل أسطر!</translation>
    </message>
    <message>
        <source>Demo Account</source>
        <translation>حساب تجريبي</translation>
    </message>
    <message>
        <source>Server is not unreachable</source>
        <translation>تعذّر الوصول إلى الخادم</translation>
    </message>
    <message>
        <source>Error occured!</source>
        <translation>حدث خطأ!</translation>
    </message>
    <message>
        <source>Password changed successfully!</source>
        <translation>تم تغيير كلمة المرور بنجاح!</translation>
    </message>
</context>
<context>
    <name>ChartAreaHint</name>
    <message>
        <source>Log in to see prices and charts.</source>
        <translation>سجّل الدخول لرؤية الأسعار والرسوم البيانية.</translation>
    </message>
    <message>
        <source>Open a demo account</source>
        <translation>افتح حسابًا تجريبيًا</translation>
    </message>
</context>
<context>
    <name>ChartContextMenu</name>
    <message>
        <source>Background Color</source>
        <translation>لون الخلفية</translation>
    </message>
    <message>
        <source>Trend Line Color</source>
        <translation>لون خط الاتجاه</translation>
    </message>
    <message>
        <source>Bull Candle Color</source>
        <translation>لون الشمعة الصاعدة</translation>
    </message>
    <message>
        <source>Bull Outline Color</source>
        <translation>لون حدود الشمعة الصاعدة</translation>
    </message>
    <message>
        <source>Bear Candle Color</source>
        <translation>لون الشمعة الهابطة</translation>
    </message>
    <message>
        <source>Bear Outline Color</source>
        <translation>لون حدود الشمعة الهابطة</translation>
    </message>
    <message>
        <source>Grid Color</source>
        <translation>لون الشبكة</translation>
    </message>
    <message>
        <source>Axis Color</source>
        <translation>لون المحاور</translation>
    </message>
    <message>
        <source>Timeframes</source>
        <translation>الأطر الزمنية</translation>
    </message>
    <message>
        <source>One Click Trading</source>
        <translation>التداول بنقرة واحدة</translation>
    </message>
    <message>
        <source>Indicators</source>
        <translation>المؤشرات</translation>
    </message>
    <message>
        <source>Object list</source>
        <translation>قائمة الكائنات</translation>
    </message>
    <message>
        <source>Change Colors</source>
        <translation>تغيير الألوان</translation>
    </message>
    <message>
        <source>Select Background Color</source>
        <translation>اختيار لون الخلفية</translation>
    </message>
    <message>
        <source>Select Line Color</source>
        <translation>اختيار لون الخط</translation>
    </message>
    <message>
        <source>Select Candle Color</source>
        <translation>اختيار لون الشمعة</translation>
    </message>
    <message>
        <source>Select Candle Pen Color</source>
        <translation>اختيار لون حدود الشمعة</translation>
    </message>
    <message>
        <source>Select Grid Color</source>
        <translation>اختيار لون الشبكة</translation>
    </message>
    <message>
        <source>Select Axis Color</source>
        <translation>اختيار لون المحاور</translation>
    </message>
    <message>
        <source>Alert at %1</source>
        <translation>تنبيه عند %1</translation>
    </message>
    <message>
        <source>Auto Scroll</source>
        <translation>تمرير تلقائي</translation>
    </message>
    <message>
        <source>Chart Shift</source>
        <translation>إزاحة الرسم البياني</translation>
    </message>
    <message>
        <source>Object properties…</source>
        <translation>خصائص الكائن…</translation>
    </message>
    <message>
        <source>Delete object</source>
        <translation>حذف الكائن</translation>
    </message>
</context>
<context>
    <name>ChartDrawingTools</name>
    <message>
        <source>Text</source>
        <translation>نص</translation>
    </message>
    <message>
        <source>Draw object</source>
        <translation>رسم كائن</translation>
    </message>
    <message>
        <source>Move object</source>
        <translation>نقل الكائن</translation>
    </message>
    <message>
        <source>Click where the third point goes.</source>
        <translation>انقر حيث توضع النقطة الثالثة.</translation>
    </message>
    <message>
        <source>Delete object</source>
        <translation>حذف الكائن</translation>
    </message>
    <message>
        <source>Edit object</source>
        <translation>تحرير الكائن</translation>
    </message>
    <message>
        <source>Fibonacci retracement: click where it ends.</source>
        <translation>تصحيح فيبوناتشي: انقر حيث ينتهي.</translation>
    </message>
    <message>
        <source>Fibonacci retracement: click where it starts.</source>
        <translation>تصحيح فيبوناتشي: انقر حيث يبدأ.</translation>
    </message>
    <message>
        <source>Lines can be drawn in the panes of tuned indicators only.</source>
        <translation>لا يمكن رسم الخطوط إلا في ألواح المؤشرات المضبوطة.</translation>
    </message>
</context>
<context>
    <name>ChartIndicatorListDialog</name>
    <message>
        <source>Indicators on chart</source>
        <translation>المؤشرات على الرسم البياني</translation>
    </message>
    <message>
        <source>Modify...</source>
        <translation>تعديل...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
</context>
<context>
    <name>ChartIndicators</name>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
    <message>
        <source>Indicators on chart...</source>
        <translation>المؤشرات على الرسم البياني...</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>الإعدادات…</translation>
    </message>
    <message>
        <source>%1 settings…</source>
        <translation>إعدادات %1…</translation>
    </message>
</context>
<context>
    <name>ChartObjectDialog</name>
    <message>
        <source>Object properties</source>
        <translation>خصائص الكائن</translation>
    </message>
    <message>
        <source>Colour:</source>
        <translation>اللون:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>السماكة:</translation>
    </message>
    <message>
        <source>Style:</source>
        <translation>النمط:</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>Dash</source>
        <translation>متقطع</translation>
    </message>
    <message>
        <source>Dot</source>
        <translation>منقط</translation>
    </message>
    <message>
        <source>Ray (extend right)</source>
        <translation>شعاع (امتداد لليمين)</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>النص:</translation>
    </message>
    <message>
        <source>Timeframes:</source>
        <translation>الأطر الزمنية:</translation>
    </message>
    <message>
        <source>All timeframes</source>
        <translation>كل الأطر الزمنية</translation>
    </message>
    <message>
        <source>This timeframe only</source>
        <translation>هذا الإطار الزمني فقط</translation>
    </message>
</context>
<context>
    <name>ChartObjectListDialog</name>
    <message>
        <source>Object List</source>
        <translation>قائمة الكائنات</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>حذف الكل</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>تحرير…</translation>
    </message>
</context>
<context>
    <name>ChartProfiles</name>
    <message>
        <source>Save Profile</source>
        <translation>حفظ الملف الشخصي</translation>
    </message>
    <message>
        <source>Remove Profile</source>
        <translation>إزالة الملف الشخصي</translation>
    </message>
    <message>
        <source>Profiles are kept per account: log in first.</source>
        <translation>تُحفظ الملفات الشخصية لكل حساب: سجّل الدخول أولاً.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be a profile name.</source>
        <translation>لا يمكن أن يكون &quot;%1&quot; اسماً لملف شخصي.</translation>
    </message>
    <message>
        <source>The profile %1 could not be saved: %2</source>
        <translation>تعذّر حفظ الملف الشخصي %1: %2</translation>
    </message>
    <message>
        <source>Profiles</source>
        <translation>الملفات الشخصية</translation>
    </message>
    <message>
        <source>These charts of the profile were not opened: the account has no symbol %1.</source>
        <translation>لم تُفتح هذه الرسوم البيانية من الملف الشخصي: لا يملك الحساب الرمز %1.</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>الاسم:</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>الملف الشخصي:</translation>
    </message>
    <message>
        <source>Save as…</source>
        <translation>حفظ باسم…</translation>
    </message>
    <message>
        <source>Remove…</source>
        <translation>إزالة…</translation>
    </message>
</context>
<context>
    <name>ChartTemplate</name>
    <message>
        <source>&quot;%1&quot; cannot be a template name</source>
        <translation>لا يمكن أن يكون &quot;%1&quot; اسماً لقالب</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created</source>
        <translation>تعذّر إنشاء المجلد %1</translation>
    </message>
    <message>
        <source>The file is too large</source>
        <translation>الملف كبير جداً</translation>
    </message>
    <message>
        <source>The file holds no template</source>
        <translation>لا يحتوي الملف على قالب</translation>
    </message>
    <message>
        <source>The file is from another program version (%1)</source>
        <translation>الملف من إصدار آخر من البرنامج (%1)</translation>
    </message>
</context>
<context>
    <name>ChartTradeLevels</name>
    <message>
        <source>Move stop loss of #%1 to %2?</source>
        <translation>نقل وقف الخسارة للصفقة #%1 إلى %2؟</translation>
    </message>
    <message>
        <source>Move take profit of #%1 to %2?</source>
        <translation>نقل جني الأرباح للصفقة #%1 إلى %2؟</translation>
    </message>
    <message>
        <source>Move order #%1 to %2?</source>
        <translation>نقل الأمر #%1 إلى %2؟</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأكيد</translation>
    </message>
</context>
<context>
    <name>ChartWindows</name>
    <message>
        <source>No price for %1 yet: the order was not sent.</source>
        <translation>لا يوجد سعر لـ %1 بعد: لم يُرسل الأمر.</translation>
    </message>
    <message>
        <source>A volume of %1 lots cannot be traded: the order was not sent.</source>
        <translation>لا يمكن التداول بحجم %1 لوت: لم يُرسل الأمر.</translation>
    </message>
    <message>
        <source>%1 lots is not allowed for %2 (%3 to %4 lots in steps of %5): the order was not sent.</source>
        <translation>لا يُسمح بـ %1 لوت لـ %2 (من %3 إلى %4 لوت بخطوات %5): لم يُرسل الأمر.</translation>
    </message>
    <message>
        <source>One-Click Trading</source>
        <translation>التداول بنقرة واحدة</translation>
    </message>
    <message>
        <source>Orders of the one-click panel are sent at once, without asking for confirmation.</source>
        <translation>تُرسل أوامر لوحة النقرة الواحدة فورًا دون طلب تأكيد.</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>لا تعرض هذا مرة أخرى</translation>
    </message>
</context>
<context>
    <name>ChartWorkspaceMenu</name>
    <message>
        <source>Name:</source>
        <translation>الاسم:</translation>
    </message>
    <message>
        <source>Template:</source>
        <translation>القالب:</translation>
    </message>
    <message>
        <source>Save Template</source>
        <translation>حفظ القالب</translation>
    </message>
    <message>
        <source>Remove Template</source>
        <translation>إزالة القالب</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be a template name: use at most %2 characters, without &quot;/&quot;, &quot;\&quot;, &quot;:&quot; or &quot;..&quot;.</source>
        <translation>لا يمكن أن يكون &quot;%1&quot; اسماً لقالب: استخدم %2 حرفاً على الأكثر، بدون &quot;/&quot; أو &quot;\&quot; أو &quot;:&quot; أو &quot;..&quot;.</translation>
    </message>
    <message>
        <source>The template %1 could not be saved: %2</source>
        <translation>تعذّر حفظ القالب %1: %2</translation>
    </message>
    <message>
        <source>Save as Picture</source>
        <translation>حفظ كصورة</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.jpeg)</source>
        <translation>الصور (*.png *.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: %2</source>
        <translation>تعذّر حفظ الصورة في %1: %2</translation>
    </message>
    <message>
        <source>Period Separators</source>
        <translation>فواصل الفترات</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>القوالب</translation>
    </message>
    <message>
        <source>Save template…</source>
        <translation>حفظ القالب…</translation>
    </message>
    <message>
        <source>Load template</source>
        <translation>تحميل قالب</translation>
    </message>
    <message>
        <source>Remove template…</source>
        <translation>إزالة القالب…</translation>
    </message>
    <message>
        <source>Save as Picture…</source>
        <translation>حفظ كصورة…</translation>
    </message>
    <message>
        <source>Copy to Clipboard</source>
        <translation>نسخ إلى الحافظة</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>طباعة…</translation>
    </message>
</context>
<context>
    <name>ClientLanguage</name>
    <message>
        <source>Languages</source>
        <translation>اللغات</translation>
    </message>
</context>
<context>
    <name>Client_Terminal</name>
    <message>
        <source>Journal</source>
        <translation>اليومية</translation>
    </message>
    <message>
        <source>Client Terminal</source>
        <translation>منصة العميل</translation>
    </message>
    <message>
        <source> [READ-ONLY MODE]</source>
        <translation> [وضع القراءة فقط]</translation>
    </message>
    <message>
        <source>Failed to load translation file:</source>
        <translation>تعذّر تحميل ملف الترجمة:</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطأ</translation>
    </message>
    <message>
        <source>Failed to translate.</source>
        <translation>فشلت الترجمة.</translation>
    </message>
</context>
<context>
    <name>ConnectionFlow</name>
    <message>
        <source>Server Suspended</source>
        <translation>الخادم موقوف مؤقتًا</translation>
    </message>
    <message>
        <source>Server Unavailable. Please contact your broker.</source>
        <translation>الخادم غير متاح. يرجى التواصل مع الوسيط.</translation>
    </message>
    <message>
        <source>Login Failed</source>
        <translation>فشل تسجيل الدخول</translation>
    </message>
    <message>
        <source>Account Disabled</source>
        <translation>الحساب معطّل</translation>
    </message>
    <message>
        <source>This trading account&apos;s group is disabled. Trading is not allowed.</source>
        <translation>مجموعة حساب التداول هذا معطّلة. التداول غير مسموح.</translation>
    </message>
    <message>
        <source>Connecting to trade server failed. Please check your credentials and try again.</source>
        <translation>فشل الاتصال بخادم التداول. يرجى التحقق من بيانات الدخول والمحاولة مرة أخرى.</translation>
    </message>
</context>
<context>
    <name>ConnectionStatusWidget</name>
    <message>
        <source>disconnected</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>جارٍ الاتصال...</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>reconnecting...</source>
        <translation>جارٍ إعادة الاتصال...</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>جارٍ قطع الاتصال...</translation>
    </message>
    <message>
        <source>Login Failed</source>
        <translation>فشل تسجيل الدخول</translation>
    </message>
    <message>
        <source>Login Failed - Invalid Parameters</source>
        <translation>فشل تسجيل الدخول - معلمات غير صالحة</translation>
    </message>
    <message>
        <source>Login Failed - Account Not Found</source>
        <translation>فشل تسجيل الدخول - الحساب غير موجود</translation>
    </message>
    <message>
        <source>Login Failed - No Password</source>
        <translation>فشل تسجيل الدخول - لم تُدخَل كلمة المرور</translation>
    </message>
    <message>
        <source>Login Failed - No Server Address</source>
        <translation>فشل تسجيل الدخول - لا يوجد عنوان للخادم</translation>
    </message>
    <message>
        <source>Connection Failed</source>
        <translation>فشل الاتصال</translation>
    </message>
    <message>
        <source>Login Timeout</source>
        <translation>انتهت مهلة تسجيل الدخول</translation>
    </message>
    <message>
        <source>Server Suspended</source>
        <translation>الخادم موقوف مؤقتًا</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>معطّل</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 مللي ثانية</translation>
    </message>
</context>
<context>
    <name>DataWindow</name>
    <message>
        <source>Data Window</source>
        <translation>نافذة البيانات</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>القيمة</translation>
    </message>
</context>
<context>
    <name>DrawingRules</name>
    <message>
        <source>Horizontal Line %1</source>
        <translation>خط أفقي %1</translation>
    </message>
    <message>
        <source>Vertical Line %1</source>
        <translation>خط عمودي %1</translation>
    </message>
    <message>
        <source>Trend Line %1</source>
        <translation>خط الاتجاه %1</translation>
    </message>
    <message>
        <source>Fibonacci %1 (%2%)</source>
        <translation>فيبوناتشي %1 (%2%)</translation>
    </message>
    <message>
        <source>Fibonacci Label %1 (%2%)</source>
        <translation>تسمية فيبوناتشي %1 (%2%)</translation>
    </message>
    <message>
        <source>Ray %1</source>
        <translation>شعاع %1</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>قناة %1</translation>
    </message>
    <message>
        <source>Rectangle %1</source>
        <translation>مستطيل %1</translation>
    </message>
    <message>
        <source>Text %1</source>
        <translation>نص %1</translation>
    </message>
    <message>
        <source>Fibo Extension %1</source>
        <translation>امتداد فيبو %1</translation>
    </message>
    <message>
        <source>Fibo Retracement %1</source>
        <translation>تصحيح فيبو %1</translation>
    </message>
</context>
<context>
    <name>HistoryFormat</name>
    <message>
        <source>symbol</source>
        <translation>الرمز</translation>
    </message>
    <message>
        <source>ticket</source>
        <translation>التذكرة</translation>
    </message>
    <message>
        <source>open time</source>
        <translation>وقت الفتح</translation>
    </message>
    <message>
        <source>type</source>
        <translation>النوع</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>الحجم</translation>
    </message>
    <message>
        <source>s/l</source>
        <translation>وقف الخسارة</translation>
    </message>
    <message>
        <source>t/p</source>
        <translation>جني الأرباح</translation>
    </message>
    <message>
        <source>price (open)</source>
        <translation>السعر (الفتح)</translation>
    </message>
    <message>
        <source>price</source>
        <translation>السعر</translation>
    </message>
    <message>
        <source>swap</source>
        <translation>التبييت</translation>
    </message>
    <message>
        <source>commission</source>
        <translation>العمولة</translation>
    </message>
    <message>
        <source>profit</source>
        <translation>الربح</translation>
    </message>
    <message>
        <source>close time</source>
        <translation>وقت الإغلاق</translation>
    </message>
    <message>
        <source>time</source>
        <translation>الوقت</translation>
    </message>
    <message>
        <source>state</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>order</source>
        <translation>الأمر</translation>
    </message>
    <message>
        <source>comment</source>
        <translation>التعليق</translation>
    </message>
    <message>
        <source>, Credit: </source>
        <translation>، الائتمان: </translation>
    </message>
    <message>
        <source>, Deposit: </source>
        <translation>، الإيداع: </translation>
    </message>
    <message>
        <source>, Withdraw: </source>
        <translation>، السحب: </translation>
    </message>
    <message>
        <source>, Commission: </source>
        <translation>، العمولة: </translation>
    </message>
    <message>
        <source>Filled: </source>
        <translation>المنفَّذة: </translation>
    </message>
    <message>
        <source>, Canceled: </source>
        <translation>، الملغاة: </translation>
    </message>
    <message>
        <source>, Total: </source>
        <translation>، الإجمالي: </translation>
    </message>
    <message>
        <source>, Swap: </source>
        <translation>، التبييت: </translation>
    </message>
    <message>
        <source>, Balance: </source>
        <translation>، الرصيد: </translation>
    </message>
    <message>
        <source>Placed</source>
        <translation>مُدرَج</translation>
    </message>
    <message>
        <source>open price</source>
        <translation>سعر الفتح</translation>
    </message>
    <message>
        <source>close price</source>
        <translation>سعر الإغلاق</translation>
    </message>
    <message>
        <source>stop limit price</source>
        <translation>سعر الإيقاف المحدد</translation>
    </message>
    <message>
        <source>Profit: </source>
        <translation>الربح: </translation>
    </message>
</context>
<context>
    <name>HistoryPanel</name>
    <message>
        <source>Positions</source>
        <translation>المراكز</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>الأوامر</translation>
    </message>
    <message>
        <source>Deals</source>
        <translation>الصفقات</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>الفترة</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>اليوم</translation>
    </message>
    <message>
        <source>This week</source>
        <translation>هذا الأسبوع</translation>
    </message>
    <message>
        <source>This month</source>
        <translation>هذا الشهر</translation>
    </message>
    <message>
        <source>All</source>
        <translation>الكل</translation>
    </message>
    <message>
        <source>Custom date</source>
        <translation>تاريخ مخصص</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>التقرير</translation>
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
        <translation>تحديد نطاق تاريخ مخصص</translation>
    </message>
    <message>
        <source>Input Error</source>
        <translation>خطأ في الإدخال</translation>
    </message>
    <message>
        <source>Please use the format: YYYY-MM-DD to YYYY-MM-DD.</source>
        <translation>يرجى استخدام الصيغة: YYYY-MM-DD to YYYY-MM-DD.</translation>
    </message>
    <message>
        <source>Invalid Date Format</source>
        <translation>صيغة تاريخ غير صالحة</translation>
    </message>
    <message>
        <source>Please enter valid dates in the format YYYY-MM-DD.</source>
        <translation>يرجى إدخال تواريخ صالحة بالصيغة YYYY-MM-DD.</translation>
    </message>
    <message>
        <source>Invalid Dates</source>
        <translation>تواريخ غير صالحة</translation>
    </message>
    <message>
        <source>The start date must be before or equal to the end date.</source>
        <translation>يجب أن يكون تاريخ البداية قبل تاريخ النهاية أو مساويًا له.</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>حفظ الملف</translation>
    </message>
    <message>
        <source>HTML Files(*.html)</source>
        <translation>ملفات HTML (*.html)</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>تعذّرت الكتابة إلى %1: %2</translation>
    </message>
    <message>
        <source>CSV Files(*.csv)</source>
        <translation>ملفات CSV (*.csv)</translation>
    </message>
    <message>
        <source>Not connected: the period was not changed.</source>
        <translation>غير متصل: لم تتغير الفترة.</translation>
    </message>
    <message>
        <source>Too many history requests: the period was not changed. Try again in a few seconds.</source>
        <translation>طلبات سجل كثيرة جدًا: لم تتغير الفترة. حاول مرة أخرى بعد بضع ثوانٍ.</translation>
    </message>
    <message>
        <source>all history</source>
        <translation>كل السجل</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>من %1 إلى %2</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>من:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>إلى:</translation>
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
        <translation>بولينجر</translation>
    </message>
    <message>
        <source>Commodity Channel Index</source>
        <translation>مؤشر قناة السلع</translation>
    </message>
    <message>
        <source>MACD</source>
        <translation>MACD</translation>
    </message>
    <message>
        <source>Momentum</source>
        <translation>الزخم</translation>
    </message>
    <message>
        <source>Moving Average</source>
        <translation>المتوسط المتحرك</translation>
    </message>
    <message>
        <source>Parabolic SAR</source>
        <translation>مؤشر SAR المكافئ</translation>
    </message>
    <message>
        <source>Envelopes</source>
        <translation>المغلفات</translation>
    </message>
    <message>
        <source>Alligator</source>
        <translation>التمساح</translation>
    </message>
    <message>
        <source>RSI</source>
        <translation>RSI</translation>
    </message>
    <message>
        <source>Standard Deviation</source>
        <translation>الانحراف المعياري</translation>
    </message>
    <message>
        <source>Force Index</source>
        <translation>مؤشر القوة</translation>
    </message>
    <message>
        <source>Williams&apos; Percent Range</source>
        <translation>نطاق ويليامز المئوي</translation>
    </message>
    <message>
        <source>Average True Range</source>
        <translation>متوسط المدى الحقيقي</translation>
    </message>
    <message>
        <source>DeMarker</source>
        <translation>DeMarker</translation>
    </message>
    <message>
        <source>Accumulation/Distribution</source>
        <translation>التجميع/التوزيع</translation>
    </message>
    <message>
        <source>On Balance Volume</source>
        <translation>حجم التوازن</translation>
    </message>
    <message>
        <source>Bulls Power</source>
        <translation>قوة الثيران</translation>
    </message>
    <message>
        <source>Bears Power</source>
        <translation>قوة الدببة</translation>
    </message>
    <message>
        <source>Money Flow Index</source>
        <translation>مؤشر تدفق الأموال</translation>
    </message>
    <message>
        <source>Relative Vigor Index</source>
        <translation>مؤشر الحيوية النسبية</translation>
    </message>
    <message>
        <source>Stochastic Oscillator</source>
        <translation>مذبذب ستوكاستيك</translation>
    </message>
    <message>
        <source>Ichimoku Kinko Hyo</source>
        <translation>إيشيموكو كينكو هيو</translation>
    </message>
    <message>
        <source>Fractals</source>
        <translation>الفركتلات</translation>
    </message>
</context>
<context>
    <name>IndicatorParameters</name>
    <message>
        <source>There is no indicator called &quot;%1&quot;.</source>
        <translation>لا يوجد مؤشر باسم &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>%1 must be a whole number from 1 to %2.</source>
        <translation>يجب أن يكون %1 عددًا صحيحًا من 1 إلى %2.</translation>
    </message>
    <message>
        <source>%1 must be a whole number from %2 to %3.</source>
        <translation>يجب أن يكون %1 عددًا صحيحًا من %2 إلى %3.</translation>
    </message>
    <message>
        <source>%1 must be a number from 0 to %2.</source>
        <translation>يجب أن يكون %1 عددًا من 0 إلى %2.</translation>
    </message>
    <message>
        <source>%1 must be one of: %2.</source>
        <translation>يجب أن يكون %1 أحد القيم: %2.</translation>
    </message>
    <message>
        <source>At most %1 levels.</source>
        <translation>%1 مستويات على الأكثر.</translation>
    </message>
    <message>
        <source>Each level must be a finite number.</source>
        <translation>يجب أن يكون كل مستوى عددًا منتهيًا.</translation>
    </message>
    <message>
        <source>shift %1</source>
        <translation>إزاحة %1</translation>
    </message>
    <message>
        <source>MA</source>
        <translation>MA</translation>
    </message>
    <message>
        <source>Stochastic</source>
        <translation>ستوكاستيك</translation>
    </message>
    <message>
        <source>Ichimoku</source>
        <translation>إيشيموكو</translation>
    </message>
</context>
<context>
    <name>IndicatorSettingsDialog</name>
    <message>
        <source>Period:</source>
        <translation>الفترة:</translation>
    </message>
    <message>
        <source>Method:</source>
        <translation>الطريقة:</translation>
    </message>
    <message>
        <source>Apply to:</source>
        <translation>تطبيق على:</translation>
    </message>
    <message>
        <source>Shift:</source>
        <translation>الإزاحة:</translation>
    </message>
    <message>
        <source>Deviation:</source>
        <translation>الانحراف:</translation>
    </message>
    <message>
        <source>Levels:</source>
        <translation>المستويات:</translation>
    </message>
    <message>
        <source>%K period:</source>
        <translation>فترة %K:</translation>
    </message>
    <message>
        <source>%D period:</source>
        <translation>فترة %D:</translation>
    </message>
    <message>
        <source>Slowing:</source>
        <translation>الإبطاء:</translation>
    </message>
    <message>
        <source>Tenkan-sen:</source>
        <translation>تينكان-سين:</translation>
    </message>
    <message>
        <source>Kijun-sen:</source>
        <translation>كيجون-سين:</translation>
    </message>
    <message>
        <source>Senkou Span B:</source>
        <translation>سينكو سبان B:</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>بسيط</translation>
    </message>
    <message>
        <source>Exponential</source>
        <translation>أسي</translation>
    </message>
    <message>
        <source>Smoothed</source>
        <translation>ممهد</translation>
    </message>
    <message>
        <source>Linear Weighted</source>
        <translation>مرجح خطيًا</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>الإغلاق</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>الافتتاح</translation>
    </message>
    <message>
        <source>High</source>
        <translation>الأعلى</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>الأدنى</translation>
    </message>
    <message>
        <source>Median Price (HL/2)</source>
        <translation>السعر الوسيط (HL/2)</translation>
    </message>
    <message>
        <source>Typical Price (HLC/3)</source>
        <translation>السعر النموذجي (HLC/3)</translation>
    </message>
    <message>
        <source>Weighted Close (HLCC/4)</source>
        <translation>الإغلاق المرجح (HLCC/4)</translation>
    </message>
    <message>
        <source>Indicator settings - %1</source>
        <translation>إعدادات المؤشر - %1</translation>
    </message>
    <message>
        <source>e.g. 30 70</source>
        <translation>مثلًا 30 70</translation>
    </message>
    <message>
        <source>This indicator has no parameters.</source>
        <translation>لا توجد معاملات لهذا المؤشر.</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>اللون</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>السماكة</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>Dash</source>
        <translation>متقطع</translation>
    </message>
    <message>
        <source>Dot</source>
        <translation>منقط</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>النمط</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>الخطوط</translation>
    </message>
</context>
<context>
    <name>IndicatorTooltips</name>
    <message>
        <source>Bears Power</source>
        <translation>قوة الدببة</translation>
    </message>
    <message>
        <source>Bulls Power</source>
        <translation>قوة الثيران</translation>
    </message>
    <message>
        <source>Money Flow Index</source>
        <translation>مؤشر تدفق الأموال</translation>
    </message>
    <message>
        <source>RSI</source>
        <translation>RSI</translation>
    </message>
    <message>
        <source>Commodity Channel Index</source>
        <translation>مؤشر قناة السلع</translation>
    </message>
    <message>
        <source>Momentum</source>
        <translation>الزخم</translation>
    </message>
    <message>
        <source>Standard Deviation</source>
        <translation>الانحراف المعياري</translation>
    </message>
    <message>
        <source>Force Index</source>
        <translation>مؤشر القوة</translation>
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
        <translation>متوسط المدى الحقيقي</translation>
    </message>
    <message>
        <source>On Balance Volume</source>
        <translation>حجم التوازن</translation>
    </message>
    <message>
        <source>Accumulation/Distribution</source>
        <translation>التجميع/التوزيع</translation>
    </message>
    <message>
        <source>ADX</source>
        <translation>ADX</translation>
    </message>
    <message>
        <source>Bollinger</source>
        <translation>بولينجر</translation>
    </message>
    <message>
        <source>Moving Average</source>
        <translation>المتوسط المتحرك</translation>
    </message>
    <message>
        <source>Parabolic SAR</source>
        <translation>مؤشر SAR المكافئ</translation>
    </message>
    <message>
        <source>Envelope Upper</source>
        <translation>المغلف العلوي</translation>
    </message>
    <message>
        <source>Envelope Lower</source>
        <translation>المغلف السفلي</translation>
    </message>
    <message>
        <source>Alligator Jaws</source>
        <translation>فك التمساح</translation>
    </message>
    <message>
        <source>Alligator Teeth</source>
        <translation>أسنان التمساح</translation>
    </message>
    <message>
        <source>Alligator Lips</source>
        <translation>شفاه التمساح</translation>
    </message>
    <message>
        <source>RVI Line 1</source>
        <translation>خط RVI 1</translation>
    </message>
    <message>
        <source>RVI Line 2</source>
        <translation>خط RVI 2</translation>
    </message>
    <message>
        <source>%1
Value: %2</source>
        <translation>%1
القيمة: %2</translation>
    </message>
</context>
<context>
    <name>JournalWidget</name>
    <message>
        <source>Time</source>
        <translation>الوقت</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>المصدر</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>الرسالة</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Trade account login</source>
        <translation>تسجيل الدخول إلى حساب التداول</translation>
    </message>
    <message>
        <source>Authorization allows to get access to the trade account</source>
        <translation>يتيح لك تسجيل الدخول الوصول إلى حساب التداول</translation>
    </message>
    <message>
        <source>Save Password</source>
        <translation>حفظ كلمة المرور</translation>
    </message>
    <message>
        <source>Login:</source>
        <translation>رقم الحساب:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>كلمة المرور:</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>الخادم:</translation>
    </message>
</context>
<context>
    <name>MainWindowForm</name>
    <message>
        <source>Symbol</source>
        <translation>الرمز</translation>
    </message>
    <message>
        <source>Bid</source>
        <translation>سعر العرض</translation>
    </message>
    <message>
        <source>Ask</source>
        <translation>سعر الطلب</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>الفارق السعري</translation>
    </message>
    <message>
        <source>High</source>
        <translation>الأعلى</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>الأدنى</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>الوقت</translation>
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
        <translation>الرمز</translation>
    </message>
    <message>
        <source>ticket</source>
        <translation>التذكرة</translation>
    </message>
    <message>
        <source>time</source>
        <translation>الوقت</translation>
    </message>
    <message>
        <source>type</source>
        <translation>النوع</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>الحجم</translation>
    </message>
    <message>
        <source>open Price</source>
        <translation>سعر الفتح</translation>
    </message>
    <message>
        <source>S/L</source>
        <translation>وقف الخسارة</translation>
    </message>
    <message>
        <source>T/P</source>
        <translation>جني الأرباح</translation>
    </message>
    <message>
        <source>current price</source>
        <translation>السعر الحالي</translation>
    </message>
    <message>
        <source>swap</source>
        <translation>التبييت</translation>
    </message>
    <message>
        <source>profit</source>
        <translation>الربح</translation>
    </message>
    <message>
        <source>open time</source>
        <translation>وقت الفتح</translation>
    </message>
    <message>
        <source>s/l</source>
        <translation>وقف الخسارة</translation>
    </message>
    <message>
        <source>t/p</source>
        <translation>جني الأرباح</translation>
    </message>
    <message>
        <source>price (open)</source>
        <translation>السعر (الفتح)</translation>
    </message>
    <message>
        <source>price</source>
        <translation>السعر</translation>
    </message>
    <message>
        <source>commission</source>
        <translation>العمولة</translation>
    </message>
    <message>
        <source>close time</source>
        <translation>وقت الإغلاق</translation>
    </message>
    <message>
        <source>state</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>order</source>
        <translation>الأمر</translation>
    </message>
    <message>
        <source>comment</source>
        <translation>التعليق</translation>
    </message>
    <message>
        <source>Positions</source>
        <translation>المراكز</translation>
    </message>
    <message>
        <source>Buy Volume</source>
        <translation>حجم الشراء</translation>
    </message>
    <message>
        <source>Buy Price Average</source>
        <translation>متوسط سعر الشراء</translation>
    </message>
    <message>
        <source>Sell Volume</source>
        <translation>حجم البيع</translation>
    </message>
    <message>
        <source>Sell Price Average</source>
        <translation>متوسط سعر البيع</translation>
    </message>
    <message>
        <source>Net Volume</source>
        <translation>صافي الحجم</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>الربح</translation>
    </message>
    <message>
        <source>Connect to Trade server</source>
        <translation>الاتصال بخادم التداول</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>New Order</source>
        <translation>أمر جديد</translation>
    </message>
    <message>
        <source>Place New Order</source>
        <translation>وضع أمر جديد</translation>
    </message>
    <message>
        <source>Tile Windows</source>
        <translation>تجانب النوافذ</translation>
    </message>
    <message>
        <source>Cascade</source>
        <translation>تتالي النوافذ</translation>
    </message>
    <message>
        <source>About</source>
        <translation>حول</translation>
    </message>
    <message>
        <source>Cursor</source>
        <translation>مؤشر الفأرة</translation>
    </message>
    <message>
        <source>Crosshair</source>
        <translation>مؤشر التقاطع</translation>
    </message>
    <message>
        <source>Vertical Line</source>
        <translation>خط عمودي</translation>
    </message>
    <message>
        <source>Horizontal Line</source>
        <translation>خط أفقي</translation>
    </message>
    <message>
        <source>Trendline</source>
        <translation>خط الاتجاه</translation>
    </message>
    <message>
        <source>Fibonacci Retracement</source>
        <translation>تصحيح فيبوناتشي</translation>
    </message>
    <message>
        <source>1 Minute chart</source>
        <translation>رسم بياني 1 دقيقة</translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation>5 دقائق</translation>
    </message>
    <message>
        <source>15 minutes chart</source>
        <translation>رسم بياني 15 دقيقة</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30 دقيقة</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 ساعة</translation>
    </message>
    <message>
        <source>4 Hours</source>
        <translation>4 ساعات</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>يومي</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>أسبوعي</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>شهري</translation>
    </message>
    <message>
        <source>ZOOMIN</source>
        <translation>تكبير</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>تكبير</translation>
    </message>
    <message>
        <source>ZOOMOUT</source>
        <translation>تصغير</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>تصغير</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>اتصال</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>قطع الاتصال</translation>
    </message>
    <message>
        <source>Open Demo</source>
        <translation>فتح حساب تجريبي</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>تغيير كلمة المرور</translation>
    </message>
    <message>
        <source>Charts</source>
        <translation>الرسوم البيانية</translation>
    </message>
    <message>
        <source>Copy Trading</source>
        <translation>نسخ التداول</translation>
    </message>
    <message>
        <source>Bar Chart</source>
        <translation>رسم بياني بالأعمدة</translation>
    </message>
    <message>
        <source>Candlesticks</source>
        <translation>الشموع اليابانية</translation>
    </message>
    <message>
        <source>Refresh Broker List</source>
        <translation>تحديث قائمة الوسطاء</translation>
    </message>
    <message>
        <source>Toggle Suspension Detection</source>
        <translation>تفعيل/تعطيل كشف إيقاف الخادم</translation>
    </message>
    <message>
        <source>Default Colors</source>
        <translation>الألوان الافتراضية</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>التقويم</translation>
    </message>
    <message>
        <source>Toolbox</source>
        <translation>صندوق الأدوات</translation>
    </message>
    <message>
        <source>Markets</source>
        <translation>الأسواق</translation>
    </message>
    <message>
        <source>Trade</source>
        <translation>التداول</translation>
    </message>
    <message>
        <source>History</source>
        <translation>سجل التداول</translation>
    </message>
    <message>
        <source>Net Trade</source>
        <translation>صافي التداول</translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation>الرموز</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>الحسابات</translation>
    </message>
    <message>
        <source>Search market</source>
        <translation>البحث في السوق</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>شريط الأدوات</translation>
    </message>
    <message>
        <source>toolBar_2</source>
        <translation>شريط الأدوات 2</translation>
    </message>
    <message>
        <source>toolBar_3</source>
        <translation>شريط الأدوات 3</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;ملف</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;عرض</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;أدوات</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;نافذة</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;مساعدة</translation>
    </message>
    <message>
        <source>Options…</source>
        <translation>خيارات…</translation>
    </message>
    <message>
        <source>Auto Scroll</source>
        <translation>تمرير تلقائي</translation>
    </message>
    <message>
        <source>Follow the newest bars</source>
        <translation>متابعة أحدث الأعمدة</translation>
    </message>
    <message>
        <source>Chart Shift</source>
        <translation>إزاحة الرسم البياني</translation>
    </message>
    <message>
        <source>Leave room right of the newest bar</source>
        <translation>ترك مساحة يمين أحدث عمود</translation>
    </message>
    <message>
        <source>Trailing</source>
        <translation>الوقف المتحرك</translation>
    </message>
    <message>
        <source>Ray</source>
        <translation>شعاع</translation>
    </message>
    <message>
        <source>Parallel Channel</source>
        <translation>قناة متوازية</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>مستطيل</translation>
    </message>
    <message>
        <source>Text Label</source>
        <translation>تسمية نصية</translation>
    </message>
    <message>
        <source>Fibonacci Extension</source>
        <translation>امتداد فيبوناتشي</translation>
    </message>
    <message>
        <source>Magnet</source>
        <translation>مغناطيس</translation>
    </message>
    <message>
        <source>Heikin-Ashi</source>
        <translation>شموع هايكن آشي</translation>
    </message>
</context>
<context>
    <name>MarketWatchPanel</name>
    <message>
        <source>Symbol</source>
        <translation>الرمز</translation>
    </message>
    <message>
        <source>Bid</source>
        <translation>سعر العرض</translation>
    </message>
    <message>
        <source>Ask</source>
        <translation>سعر الطلب</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>الفارق السعري</translation>
    </message>
    <message>
        <source>High</source>
        <translation>الأعلى</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>الأدنى</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>الوقت</translation>
    </message>
    <message>
        <source>Change %H</source>
        <translation>التغيّر %H</translation>
    </message>
    <message>
        <source>Change %L</source>
        <translation>التغيّر %L</translation>
    </message>
    <message>
        <source>Show Chart</source>
        <translation>عرض الرسم البياني</translation>
    </message>
    <message>
        <source>Change Color</source>
        <translation>تغيير اللون</translation>
    </message>
    <message>
        <source>Change Font Size</source>
        <translation>تغيير حجم الخط</translation>
    </message>
    <message>
        <source>Add/Hide Symbol</source>
        <translation>إضافة/إخفاء رمز</translation>
    </message>
    <message>
        <source>Symbol Specification</source>
        <translation>مواصفات الرمز</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>الأعمدة</translation>
    </message>
    <message>
        <source>Change Table Color</source>
        <translation>تغيير لون الجدول</translation>
    </message>
    <message>
        <source>Change color for:</source>
        <translation>تغيير اللون لـ:</translation>
    </message>
    <message>
        <source>one color</source>
        <translation>لون واحد</translation>
    </message>
    <message>
        <source>custom design</source>
        <translation>تصميم مخصص</translation>
    </message>
    <message>
        <source>Select Table Color</source>
        <translation>اختيار لون الجدول</translation>
    </message>
    <message>
        <source>Select Base Color</source>
        <translation>اختيار اللون الأساسي</translation>
    </message>
    <message>
        <source>Select Alternate Color</source>
        <translation>اختيار اللون البديل</translation>
    </message>
    <message>
        <source>Select Font Size</source>
        <translation>اختيار حجم الخط</translation>
    </message>
    <message>
        <source>Font Size:</source>
        <translation>حجم الخط:</translation>
    </message>
    <message>
        <source>Alert…</source>
        <translation>تنبيه…</translation>
    </message>
</context>
<context>
    <name>MyCloseButton</name>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
</context>
<context>
    <name>New_Order</name>
    <message>
        <source>New Order</source>
        <translation>أمر جديد</translation>
    </message>
    <message>
        <source>Client Name</source>
        <translation>اسم العميل</translation>
    </message>
    <message>
        <source>Server Name</source>
        <translation>اسم الخادم</translation>
    </message>
    <message>
        <source>Tick Chart: </source>
        <translation>رسم التيكات البياني: </translation>
    </message>
    <message>
        <source>Instant Execution</source>
        <translation>التنفيذ الفوري</translation>
    </message>
    <message>
        <source>Pending Order</source>
        <translation>أمر معلّق</translation>
    </message>
    <message>
        <source>Buy Limit</source>
        <translation>شراء محدد</translation>
    </message>
    <message>
        <source>Sell Limit</source>
        <translation>بيع محدد</translation>
    </message>
    <message>
        <source>Buy Stop</source>
        <translation>شراء إيقاف</translation>
    </message>
    <message>
        <source>Sell Stop</source>
        <translation>بيع إيقاف</translation>
    </message>
    <message>
        <source>Buy Stop Limit</source>
        <translation>شراء إيقاف محدد</translation>
    </message>
    <message>
        <source>Sell Stop Limit</source>
        <translation>بيع إيقاف محدد</translation>
    </message>
    <message>
        <source>GTC</source>
        <translation>ساري حتى الإلغاء</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>اليوم</translation>
    </message>
    <message>
        <source>Specified</source>
        <translation>تاريخ محدد</translation>
    </message>
    <message>
        <source>Positions:</source>
        <translation>المراكز:</translation>
    </message>
    <message>
        <source>Order Type:</source>
        <translation>نوع الأمر:</translation>
    </message>
    <message>
        <source>Price:</source>
        <translation>السعر:</translation>
    </message>
    <message>
        <source>Stop Limit Price:</source>
        <translation>سعر الإيقاف المحدد:</translation>
    </message>
    <message>
        <source>Expiration:</source>
        <translation>انتهاء الصلاحية:</translation>
    </message>
    <message>
        <source>Expiration date:</source>
        <translation>تاريخ انتهاء الصلاحية:</translation>
    </message>
    <message>
        <source>Sell</source>
        <translation>بيع</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>شراء</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>وضع الأمر</translation>
    </message>
    <message>
        <source>Instrument:</source>
        <translation>الأداة المالية:</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>الحجم:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>النوع:</translation>
    </message>
    <message>
        <source>Stop Loss:</source>
        <translation>وقف الخسارة:</translation>
    </message>
    <message>
        <source>Take Profit:</source>
        <translation>جني الأرباح:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>التعليق:</translation>
    </message>
    <message>
        <source>Sell: %1</source>
        <translation>بيع: %1</translation>
    </message>
    <message>
        <source>Buy: %1</source>
        <translation>شراء: %1</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>أمر</translation>
    </message>
    <message>
        <source>Modify Order #%1</source>
        <translation>تعديل الأمر #%1</translation>
    </message>
    <message>
        <source>Delete Order #%1</source>
        <translation>حذف الأمر #%1</translation>
    </message>
    <message>
        <source>Order #%1 no longer exists.</source>
        <translation>الأمر #%1 لم يعد موجودًا.</translation>
    </message>
    <message>
        <source>Close By Hedge</source>
        <translation>إغلاق بمركز معاكس</translation>
    </message>
    <message>
        <source>Close Position By Hedge #%1</source>
        <translation>إغلاق المركز #%1 بمركز معاكس</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>مركز</translation>
    </message>
    <message>
        <source>Modify Position #%1</source>
        <translation>تعديل المركز #%1</translation>
    </message>
    <message>
        <source>Close Position #%1</source>
        <translation>إغلاق المركز #%1</translation>
    </message>
    <message>
        <source>Position #%1 is no longer open.</source>
        <translation>المركز #%1 لم يعد مفتوحًا.</translation>
    </message>
    <message>
        <source>Please wait while request sending...</source>
        <translation>يرجى الانتظار ريثما يُرسَل الطلب...</translation>
    </message>
    <message>
        <source>No answer from the server. The request may still have been executed: check the Trade tab.</source>
        <translation>لا يوجد رد من الخادم. ربما نُفّذ الطلب رغم ذلك: تحقّق من تبويب التداول.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Order #%1 has a price or volume that cannot be sent.</source>
        <translation>الأمر #%1 له سعر أو حجم لا يمكن إرساله.</translation>
    </message>
    <message>
        <source>Position #%1 has a price or volume that cannot be sent.</source>
        <translation>المركز #%1 له سعر أو حجم لا يمكن إرساله.</translation>
    </message>
    <message>
        <source>%1 lots is more than %2 allows: at most %3 lots.</source>
        <translation>%1 لوت أكثر مما يسمح به %2: %3 لوت على الأكثر.</translation>
    </message>
    <message>
        <source>The expiration time has to lie at least one minute ahead.</source>
        <translation>يجب أن يكون وقت الانتهاء بعد دقيقة واحدة على الأقل.</translation>
    </message>
    <message>
        <source>%1 (#%2 at %3)</source>
        <translation>%1 (#%2 بسعر %3)</translation>
    </message>
</context>
<context>
    <name>OneClickTradingButtons</name>
    <message>
        <source>SELL</source>
        <translation>بيع</translation>
    </message>
    <message>
        <source>BUY</source>
        <translation>شراء</translation>
    </message>
    <message>
        <source>Clicked again at once: the second order was not sent.</source>
        <translation>تم النقر مرة أخرى فورًا: لم يُرسل الأمر الثاني.</translation>
    </message>
</context>
<context>
    <name>OpenDemoDlg</name>
    <message>
        <source>Open demo account</source>
        <translation>فتح حساب تجريبي</translation>
    </message>
    <message>
        <source>Create a Demo Account</source>
        <translation>إنشاء حساب تجريبي</translation>
    </message>
    <message>
        <source>I accept Terms &amp; Conditions for Opening This Demo Account</source>
        <translation>أوافق على الشروط والأحكام الخاصة بفتح هذا الحساب التجريبي</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>تسجيل</translation>
    </message>
    <message>
        <source>Please waitting while processing...</source>
        <translation>يرجى الانتظار أثناء المعالجة...</translation>
    </message>
    <message>
        <source>Login:</source>
        <translation>رقم الحساب:</translation>
    </message>
    <message>
        <source>Main Password:</source>
        <translation>كلمة المرور الرئيسية:</translation>
    </message>
    <message>
        <source>Read-Only Password:</source>
        <translation>كلمة مرور القراءة فقط:</translation>
    </message>
    <message>
        <source>ServerName:</source>
        <translation>اسم الخادم:</translation>
    </message>
    <message>
        <source>Copy To Clipboard</source>
        <translation>نسخ إلى الحافظة</translation>
    </message>
    <message>
        <source>Proceed to Login</source>
        <translation>متابعة إلى تسجيل الدخول</translation>
    </message>
    <message>
        <source>First Name:</source>
        <translation>الاسم الأول:</translation>
    </message>
    <message>
        <source>LastName:</source>
        <translation>اسم العائلة:</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>البريد الإلكتروني:</translation>
    </message>
    <message>
        <source>Phone Number:</source>
        <translation>رقم الهاتف:</translation>
    </message>
    <message>
        <source>Leverage:</source>
        <translation>الرافعة المالية:</translation>
    </message>
    <message>
        <source>Deposit:</source>
        <translation>مبلغ الإيداع:</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>أوافق</translation>
    </message>
    <message>
        <source>Demo Account</source>
        <translation>حساب تجريبي</translation>
    </message>
    <message>
        <source>Server is not available</source>
        <translation>الخادم غير متاح</translation>
    </message>
    <message>
        <source>Deposit is not available</source>
        <translation>مبلغ الإيداع غير متاح</translation>
    </message>
    <message>
        <source>Leverage is not available</source>
        <translation>الرافعة المالية غير متاحة</translation>
    </message>
    <message>
        <source>Please check accept button</source>
        <translation>يرجى تحديد خانة الموافقة</translation>
    </message>
    <message>
        <source>Please input first name correctly</source>
        <translation>يرجى إدخال الاسم الأول بشكل صحيح</translation>
    </message>
    <message>
        <source>Please input last name correctly</source>
        <translation>يرجى إدخال اسم العائلة بشكل صحيح</translation>
    </message>
    <message>
        <source>Please input email correctly</source>
        <translation>يرجى إدخال البريد الإلكتروني بشكل صحيح</translation>
    </message>
    <message>
        <source>Please input phone number correctly</source>
        <translation>يرجى إدخال رقم الهاتف بشكل صحيح</translation>
    </message>
    <message>
        <source>Can not create demo account!</source>
        <translation>تعذّر إنشاء الحساب التجريبي!</translation>
    </message>
    <message>
        <source>No connection with Server</source>
        <translation>لا يوجد اتصال بالخادم</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>Options</source>
        <translation>خيارات</translation>
    </message>
    <message>
        <source>Trade</source>
        <translation>التداول</translation>
    </message>
    <message>
        <source>Ask before closing or deleting from the trade table</source>
        <translation>اسأل قبل الإغلاق أو الحذف من جدول التداول</translation>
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
        <translation>&amp;استعادة</translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation>&amp;نقل</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>&amp;تغيير الحجم</translation>
    </message>
    <message>
        <source>Mi&amp;nimize</source>
        <translation>&amp;تصغير</translation>
    </message>
    <message>
        <source>Ma&amp;ximize</source>
        <translation>&amp;تكبير</translation>
    </message>
    <message>
        <source>Stay on &amp;Top</source>
        <translation>&amp;دائمًا في المقدمة</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;إغلاق</translation>
    </message>
</context>
<context>
    <name>ShowSymbolDialog</name>
    <message>
        <source>Show/Hide Symbols</source>
        <translation>إظهار/إخفاء الرموز</translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation>الرموز</translation>
    </message>
</context>
<context>
    <name>StatementReport</name>
    <message>
        <source>Account Statement</source>
        <translation>كشف الحساب</translation>
    </message>
    <message>
        <source>Dated: %1</source>
        <translation>التاريخ: %1</translation>
    </message>
    <message>
        <source>Client Name: %1</source>
        <translation>اسم العميل: %1</translation>
    </message>
    <message>
        <source>Account Number: %1, %2</source>
        <translation>رقم الحساب: %1، %2</translation>
    </message>
    <message>
        <source>Broker Name: %1</source>
        <translation>اسم الوسيط: %1</translation>
    </message>
    <message>
        <source>Closed Positions</source>
        <translation>المراكز المغلقة</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>الرمز</translation>
    </message>
    <message>
        <source>Ticket</source>
        <translation>التذكرة</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>الوقت</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>النوع</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>الحجم</translation>
    </message>
    <message>
        <source>S / L</source>
        <translation>وقف الخسارة</translation>
    </message>
    <message>
        <source>T / P</source>
        <translation>جني الأرباح</translation>
    </message>
    <message>
        <source>Price (Open)</source>
        <translation>السعر (الفتح)</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>السعر</translation>
    </message>
    <message>
        <source>Swap</source>
        <translation>التبييت</translation>
    </message>
    <message>
        <source>Commission</source>
        <translation>العمولة</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>الربح</translation>
    </message>
    <message>
        <source>Close Time</source>
        <translation>وقت الإغلاق</translation>
    </message>
    <message>
        <source>Open Positions</source>
        <translation>المراكز المفتوحة</translation>
    </message>
    <message>
        <source>Open Price</source>
        <translation>سعر الفتح</translation>
    </message>
    <message>
        <source>Current Price</source>
        <translation>السعر الحالي</translation>
    </message>
    <message>
        <source>Balance</source>
        <translation>الرصيد</translation>
    </message>
    <message>
        <source>Deposit</source>
        <translation>الإيداع</translation>
    </message>
    <message>
        <source>Withdraw</source>
        <translation>السحب</translation>
    </message>
    <message>
        <source>Equity</source>
        <translation>حقوق الملكية</translation>
    </message>
    <message>
        <source>Loss</source>
        <translation>الخسارة</translation>
    </message>
    <message>
        <source>en</source>
        <comment>language code</comment>
        <extracomment>The language code of the account statement page (en, tr, ar).</extracomment>
        <translation>ar</translation>
    </message>
    <message>
        <source>Server: %1</source>
        <translation>الخادم: %1</translation>
    </message>
    <message>
        <source>Currency: %1</source>
        <translation>العملة: %1</translation>
    </message>
    <message>
        <source>Period: %1</source>
        <translation>الفترة: %1</translation>
    </message>
    <message>
        <source>Pending Orders</source>
        <translation>الأوامر المعلقة</translation>
    </message>
    <message>
        <source>Stop Limit Price</source>
        <translation>سعر الإيقاف المحدد</translation>
    </message>
    <message>
        <source>State</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>النتائج</translation>
    </message>
    <message>
        <source>Gross Profit</source>
        <translation>إجمالي الربح</translation>
    </message>
    <message>
        <source>Gross Loss</source>
        <translation>إجمالي الخسارة</translation>
    </message>
    <message>
        <source>Profit Factor</source>
        <translation>معامل الربح</translation>
    </message>
    <message>
        <source>Total Trades</source>
        <translation>إجمالي الصفقات</translation>
    </message>
    <message>
        <source>Winning Trades</source>
        <translation>الصفقات الرابحة</translation>
    </message>
    <message>
        <source>Losing Trades</source>
        <translation>الصفقات الخاسرة</translation>
    </message>
    <message>
        <source>Largest Win</source>
        <translation>أكبر ربح</translation>
    </message>
    <message>
        <source>Largest Loss</source>
        <translation>أكبر خسارة</translation>
    </message>
    <message>
        <source>Average Win</source>
        <translation>متوسط الربح</translation>
    </message>
    <message>
        <source>Average Loss</source>
        <translation>متوسط الخسارة</translation>
    </message>
    <message>
        <source>Maximal Drawdown</source>
        <translation>أقصى تراجع</translation>
    </message>
    <message>
        <source>By Symbol</source>
        <translation>حسب الرمز</translation>
    </message>
    <message>
        <source>Trades</source>
        <translation>الصفقات</translation>
    </message>
    <message>
        <source>Balance and Equity</source>
        <translation>الرصيد وحقوق الملكية</translation>
    </message>
    <message>
        <source>Blue: balance after each deal. Green, dashed: the equity now.</source>
        <translation>الأزرق: الرصيد بعد كل صفقة. الأخضر المتقطع: حقوق الملكية الآن.</translation>
    </message>
    <message>
        <source>The statement could not be composed.</source>
        <translation>تعذر إنشاء كشف الحساب.</translation>
    </message>
</context>
<context>
    <name>SymbolChartWidget</name>
    <message>
        <source>Loading history…</source>
        <translation>جارٍ تحميل البيانات التاريخية…</translation>
    </message>
    <message>
        <source>Chart: %1 Time Frame: %2</source>
        <translation>الرسم البياني: %1 الإطار الزمني: %2</translation>
    </message>
    <message>
        <source>en_US</source>
        <comment>locale of the dates on the time axis: tr_TR in Turkish, ar_LY in Arabic</comment>
        <translation>ar_LY</translation>
    </message>
</context>
<context>
    <name>SymbolSpecificationDialog</name>
    <message>
        <source>Instrument Specifications - %1</source>
        <translation>مواصفات الأداة المالية - %1</translation>
    </message>
    <message>
        <source>Symbol: %1</source>
        <translation>الرمز: %1</translation>
    </message>
    <message>
        <source>Instrument Specifications</source>
        <translation>مواصفات الأداة المالية</translation>
    </message>
    <message>
        <source>Symbol:</source>
        <translation>الرمز:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>الوصف:</translation>
    </message>
    <message>
        <source>Digits:</source>
        <translation>الخانات العشرية:</translation>
    </message>
    <message>
        <source>Contract Size:</source>
        <translation>حجم العقد:</translation>
    </message>
    <message>
        <source>Min Volume:</source>
        <translation>الحد الأدنى للحجم:</translation>
    </message>
    <message>
        <source>Max Volume:</source>
        <translation>الحد الأقصى للحجم:</translation>
    </message>
    <message>
        <source>Step Volume:</source>
        <translation>خطوة الحجم:</translation>
    </message>
    <message>
        <source>Swap Details</source>
        <translation>تفاصيل التبييت</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>النوع:</translation>
    </message>
    <message>
        <source>Days:</source>
        <translation>الأيام:</translation>
    </message>
    <message>
        <source>Long:</source>
        <translation>الشراء:</translation>
    </message>
    <message>
        <source>Short:</source>
        <translation>البيع:</translation>
    </message>
    <message>
        <source>Swap Rates</source>
        <translation>معدلات التبييت</translation>
    </message>
    <message>
        <source>Quotes Session</source>
        <translation>جلسة التسعير</translation>
    </message>
    <message>
        <source>Trade Session</source>
        <translation>جلسة التداول</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>مغلق</translation>
    </message>
    <message>
        <source>Sunday:</source>
        <translation>الأحد:</translation>
    </message>
    <message>
        <source>Monday:</source>
        <translation>الاثنين:</translation>
    </message>
    <message>
        <source>Tuesday:</source>
        <translation>الثلاثاء:</translation>
    </message>
    <message>
        <source>Wednesday:</source>
        <translation>الأربعاء:</translation>
    </message>
    <message>
        <source>Thursday:</source>
        <translation>الخميس:</translation>
    </message>
    <message>
        <source>Friday:</source>
        <translation>الجمعة:</translation>
    </message>
    <message>
        <source>Saturday:</source>
        <translation>السبت:</translation>
    </message>
</context>
<context>
    <name>TradeEvents</name>
    <message>
        <source>Position #%1 %2 closed by stop loss at %3, profit %4</source>
        <translation>أُغلقت الصفقة #%1 %2 بوقف الخسارة عند %3، الربح %4</translation>
    </message>
    <message>
        <source>Position #%1 %2 closed by take profit at %3, profit %4</source>
        <translation>أُغلقت الصفقة #%1 %2 بجني الربح عند %3، الربح %4</translation>
    </message>
    <message>
        <source>Position #%1 %2 closed by stop out at %3, profit %4</source>
        <translation>أُغلقت الصفقة #%1 %2 بالإغلاق الإجباري عند %3، الربح %4</translation>
    </message>
    <message>
        <source>Order #%1 filled at %2</source>
        <translation>نُفّذ الأمر #%1 عند %2</translation>
    </message>
    <message>
        <source>Order #%1 expired</source>
        <translation>انتهت صلاحية الأمر #%1</translation>
    </message>
    <message>
        <source>Trade Info</source>
        <translation>معلومات التداول</translation>
    </message>
</context>
<context>
    <name>TradeLevels</name>
    <message>
        <source>Buy Limit at %1</source>
        <translation>Buy Limit عند %1</translation>
    </message>
    <message>
        <source>Sell Limit at %1</source>
        <translation>Sell Limit عند %1</translation>
    </message>
    <message>
        <source>Buy Stop at %1</source>
        <translation>Buy Stop عند %1</translation>
    </message>
    <message>
        <source>Sell Stop at %1</source>
        <translation>Sell Stop عند %1</translation>
    </message>
    <message>
        <source>Ask Line</source>
        <translation>خط سعر الطلب</translation>
    </message>
    <message>
        <source>%1 %2 %3 at %4, %5</source>
        <translation>%1 %2 %3 عند %4، %5</translation>
    </message>
    <message>
        <source>%1 %2 %3 at %4</source>
        <translation>%1 %2 %3 عند %4</translation>
    </message>
    <message>
        <source>SL %1</source>
        <translation>وقف %1</translation>
    </message>
    <message>
        <source>TP %1</source>
        <translation>هدف %1</translation>
    </message>
    <message>
        <source>The price must be above zero.</source>
        <translation>يجب أن يكون السعر أكبر من صفر.</translation>
    </message>
    <message>
        <source>A buy limit must lie below the ask.</source>
        <translation>يجب أن يكون أمر Buy Limit أدنى من سعر الطلب.</translation>
    </message>
    <message>
        <source>A sell limit must lie above the bid.</source>
        <translation>يجب أن يكون أمر Sell Limit أعلى من سعر العرض.</translation>
    </message>
    <message>
        <source>A buy stop must lie above the ask.</source>
        <translation>يجب أن يكون أمر Buy Stop أعلى من سعر الطلب.</translation>
    </message>
    <message>
        <source>A sell stop must lie below the bid.</source>
        <translation>يجب أن يكون أمر Sell Stop أدنى من سعر العرض.</translation>
    </message>
    <message>
        <source>The stop loss of a buy must lie below %1.</source>
        <translation>يجب أن يكون وقف الخسارة لصفقة الشراء أدنى من %1.</translation>
    </message>
    <message>
        <source>The take profit of a sell must lie below %1.</source>
        <translation>يجب أن يكون جني الأرباح لصفقة البيع أدنى من %1.</translation>
    </message>
    <message>
        <source>The stop loss of a sell must lie above %1.</source>
        <translation>يجب أن يكون وقف الخسارة لصفقة البيع أعلى من %1.</translation>
    </message>
    <message>
        <source>The take profit of a buy must lie above %1.</source>
        <translation>يجب أن يكون جني الأرباح لصفقة الشراء أعلى من %1.</translation>
    </message>
    <message>
        <source>Modify Order</source>
        <translation>تعديل الأمر</translation>
    </message>
    <message>
        <source>Modify Position</source>
        <translation>تعديل الصفقة</translation>
    </message>
    <message>
        <source>Delete Order</source>
        <translation>حذف الأمر</translation>
    </message>
    <message>
        <source>Close Position</source>
        <translation>إغلاق الصفقة</translation>
    </message>
    <message>
        <source>Break even</source>
        <translation>نقطة التعادل</translation>
    </message>
    <message>
        <source>Show trade history</source>
        <translation>إظهار سجل الصفقات</translation>
    </message>
    <message>
        <source>#%1 %2 %3, profit %4</source>
        <translation>#%1 %2 %3، الربح %4</translation>
    </message>
</context>
<context>
    <name>TradeLines</name>
    <message>
        <source>Buy %1</source>
        <translation>شراء %1</translation>
    </message>
    <message>
        <source>Sell %1</source>
        <translation>بيع %1</translation>
    </message>
</context>
<context>
    <name>TradePanel</name>
    <message>
        <source>, Net profit: %1</source>
        <translation>، صافي الربح: %1</translation>
    </message>
    <message>
        <source>, Credit: %1</source>
        <translation>، الائتمان: %1</translation>
    </message>
    <message>
        <source>, Used margin: %1</source>
        <translation>، الهامش المستخدم: %1</translation>
    </message>
    <message>
        <source>, Free margin: %1</source>
        <translation>، الهامش الحر: %1</translation>
    </message>
    <message>
        <source> (soft margin call)</source>
        <translation> (تنبيه أولي لنداء الهامش)</translation>
    </message>
    <message>
        <source>Net Volume: %1</source>
        <translation>صافي الحجم: %1</translation>
    </message>
    <message>
        <source>Placed</source>
        <translation>مُدرَج</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>الملخص</translation>
    </message>
    <message>
        <source>Close Position</source>
        <translation>إغلاق المركز</translation>
    </message>
    <message>
        <source>Close By Hedge</source>
        <translation>إغلاق بمركز معاكس</translation>
    </message>
    <message>
        <source>Close All Position</source>
        <translation>إغلاق جميع المراكز</translation>
    </message>
    <message>
        <source>Close All Profit Position</source>
        <translation>إغلاق جميع المراكز الرابحة</translation>
    </message>
    <message>
        <source>Close All Loss Position</source>
        <translation>إغلاق جميع المراكز الخاسرة</translation>
    </message>
    <message>
        <source>Modify Position</source>
        <translation>تعديل المركز</translation>
    </message>
    <message>
        <source>Delete Order</source>
        <translation>حذف الأمر</translation>
    </message>
    <message>
        <source>Modify Order</source>
        <translation>تعديل الأمر</translation>
    </message>
    <message>
        <source>Auto Arrange</source>
        <translation>ترتيب تلقائي</translation>
    </message>
    <message>
        <source> Balance: %1 %2</source>
        <translation> الرصيد: %1 %2</translation>
    </message>
    <message>
        <source>, Equity: %1 %2</source>
        <translation>، حقوق الملكية: %1 %2</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأكيد</translation>
    </message>
    <message>
        <source>Close position #%1 (%2 %3 %4 lots)?</source>
        <translation>هل تريد إغلاق المركز #%1 (%2 %3 %4 لوت)؟</translation>
    </message>
    <message>
        <source>Delete order #%1 (%2 %3 %4 lots)?</source>
        <translation>هل تريد حذف الأمر #%1 (%2 %3 %4 لوت)؟</translation>
    </message>
    <message>
        <source>Close all positions?</source>
        <translation>هل تريد إغلاق جميع المراكز؟</translation>
    </message>
    <message>
        <source>Close all positions in profit?</source>
        <translation>هل تريد إغلاق جميع المراكز الرابحة؟</translation>
    </message>
    <message>
        <source>Close all positions in loss?</source>
        <translation>هل تريد إغلاق جميع المراكز الخاسرة؟</translation>
    </message>
    <message>
        <source>%1 points</source>
        <translation>%1 نقطة</translation>
    </message>
    <message>
        <source>Trailing Stop</source>
        <translation>الوقف المتحرك</translation>
    </message>
    <message>
        <source>None</source>
        <translation>لا شيء</translation>
    </message>
    <message>
        <source>Custom…</source>
        <translation>مخصص…</translation>
    </message>
    <message>
        <source>Distance in points:</source>
        <translation>المسافة بالنقاط:</translation>
    </message>
</context>
<context>
    <name>TradeRules</name>
    <message>
        <source>buy</source>
        <translation>شراء</translation>
    </message>
    <message>
        <source>sell</source>
        <translation>بيع</translation>
    </message>
    <message>
        <source>buy limit</source>
        <translation>شراء محدد</translation>
    </message>
    <message>
        <source>sell limit</source>
        <translation>بيع محدد</translation>
    </message>
    <message>
        <source>buy stop</source>
        <translation>شراء إيقاف</translation>
    </message>
    <message>
        <source>sell stop</source>
        <translation>بيع إيقاف</translation>
    </message>
    <message>
        <source>buy limit stop</source>
        <translation>شراء إيقاف محدد</translation>
    </message>
    <message>
        <source>sell limit stop</source>
        <translation>بيع إيقاف محدد</translation>
    </message>
    <message>
        <source>type %1</source>
        <translation>النوع %1</translation>
    </message>
    <message>
        <source>started</source>
        <translation>بدأ</translation>
    </message>
    <message>
        <source>placed</source>
        <translation>مُدرَج</translation>
    </message>
    <message>
        <source>canceled</source>
        <translation>ملغى</translation>
    </message>
    <message>
        <source>partial</source>
        <translation>منفَّذ جزئيًا</translation>
    </message>
    <message>
        <source>filled</source>
        <translation>منفَّذ</translation>
    </message>
    <message>
        <source>rejected</source>
        <translation>مرفوض</translation>
    </message>
    <message>
        <source>expired</source>
        <translation>منتهي الصلاحية</translation>
    </message>
    <message>
        <source>state %1</source>
        <translation>الحالة %1</translation>
    </message>
    <message>
        <source>balance</source>
        <translation>رصيد</translation>
    </message>
    <message>
        <source>credit</source>
        <translation>ائتمان</translation>
    </message>
    <message>
        <source>charge</source>
        <translation>رسوم</translation>
    </message>
    <message>
        <source>Market is closed for %1.</source>
        <translation>السوق مغلق للرمز %1.</translation>
    </message>
    <message>
        <source>Not enough money to execute this trade.</source>
        <translation>لا توجد أموال كافية لتنفيذ هذه الصفقة.</translation>
    </message>
    <message>
        <source>Price has changed for %1. Please try again.</source>
        <translation>تغيّر سعر %1. يرجى المحاولة مرة أخرى.</translation>
    </message>
    <message>
        <source>No price available for %1.</source>
        <translation>لا يتوفر سعر للرمز %1.</translation>
    </message>
    <message>
        <source>Invalid order type for %1. Please check your order parameters.</source>
        <translation>نوع أمر غير صالح للرمز %1. يرجى التحقق من معلمات الأمر.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>تحذير</translation>
    </message>
    <message>
        <source>Trade operations restricted in Read Only Mode.</source>
        <translation>عمليات التداول مقيّدة في وضع القراءة فقط.</translation>
    </message>
    <message>
        <source>Not connected: the request was not sent.</source>
        <translation>غير متصل: لم يُرسل الطلب.</translation>
    </message>
</context>
<context>
    <name>WindowTheme</name>
    <message>
        <source>Theme</source>
        <translation>السمة</translation>
    </message>
    <message>
        <source>System</source>
        <translation>النظام</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>فاتح</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>داكن</translation>
    </message>
</context>
<context>
    <name>Workspace</name>
    <message>
        <source>New Chart</source>
        <translation>رسم بياني جديد</translation>
    </message>
</context>
</TS>
