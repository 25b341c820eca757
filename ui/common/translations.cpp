/*
 * Loads Qt's base translations and installs them in the application object, which must exist
 * before the call.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace miramo::ui {

bool InstallQtTranslations() {
    static QTranslator* installed = nullptr;
    // Set only after a success, so later calls return at once, while a failed attempt can be
    // repeated.
    if (installed != nullptr) {
        return true;
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Japanese whatever the locale says: the program has no other language.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    if (!translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

}  // namespace miramo::ui
