#pragma once

// Qt's own texts (the standard buttons, the file dialogs, the text boxes' menus) in
// Japanese, like every text of the program, whatever the user's locale.

namespace miramo::ui {

// Loads Qt's Japanese translations into the running application once; returns
// whether they are in use (false when the system has no Japanese Qt translations).
bool InstallQtTranslations();

}  // namespace miramo::ui
