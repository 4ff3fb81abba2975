#pragma once
// The toolkit's own words (the requesters' buttons, columns and questions) in French, so
// they speak the language of the rest of the window.

#include <memory>

#include <QTranslator>

namespace tavrel {

/// Loads the toolkit's French translations from where the system keeps them and installs
/// them in the application. Null when the system has none (the requesters then stay in
/// the toolkit's English). The application uses them while the result lives.
[[nodiscard]] std::unique_ptr<QTranslator> InstallToolkitTranslations();

}  // namespace tavrel
