# Accounts: saved-account files, login dialog, About dialog and the embedded resources.
terminal_test(TestAccountFiles SOURCES TestAccountFiles.cpp TemporaryProfile.cpp TemporaryProfile.h
  LIBS terminal_accounts)
terminal_test(TestLoginDialog SOURCES TestLoginDialog.cpp TemporaryProfile.cpp TemporaryProfile.h
  LIBS terminal_accounts terminal_resources)
terminal_test(TestAboutDialog SOURCES TestAboutDialog.cpp LIBS terminal_support terminal_resources)
terminal_test(TestResources SOURCES TestResources.cpp LIBS terminal_resources Qt5::Gui)
# The account, symbol, About and journal windows and the history tables follow a change of language.
terminal_test(TestDialogLanguage
  SOURCES TestDialogLanguage.cpp TranslationProbe.cpp TranslationProbe.h TemporaryProfile.cpp TemporaryProfile.h
          ModalBoxCatcher.cpp ModalBoxCatcher.h
  LIBS terminal_accounts terminal_history terminal_resources)
