# Languages: the catalogues against the sources, and switching in the real window.
terminal_test(TestTranslations SOURCES TestTranslations.cpp LIBS terminal_resources Qt5::Core)
target_compile_definitions(TestTranslations PRIVATE SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  LUPDATE_PATH="$<TARGET_FILE:Qt5::lupdate>")
terminal_test(TestLanguages
  SOURCES TestLanguages.cpp TranslationProbe.cpp TranslationProbe.h ModalBoxCatcher.cpp ModalBoxCatcher.h
    UiScript.cpp UiScript.h TemporaryProfile.cpp TemporaryProfile.h DemoServerProcess.cpp DemoServerProcess.h
  LIBS terminal_app terminal_resources
  LABELS threaded TIMEOUT 180 COST 20)
# Every dialog has room for its texts in each language.
terminal_test(TestDialogFit
  SOURCES TestDialogFit.cpp WidgetFit.cpp WidgetFit.h ModalBoxCatcher.cpp ModalBoxCatcher.h
    TemporaryProfile.cpp TemporaryProfile.h
  LIBS terminal_trade terminal_accounts terminal_history terminal_resources)
