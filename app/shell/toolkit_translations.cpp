/*
 * Loads Qt's French qtbase catalogue and installs it, or gives null if either step fails.
 */
#include "shell/toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace tavrel {

std::unique_ptr<QTranslator> InstallToolkitTranslations() {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get())) {
        return nullptr;
    }
    // The application does not own the translator, and its destructor uninstalls it, so the caller
    // must keep it.
    return translator;
}

}  // namespace tavrel
