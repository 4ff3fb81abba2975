/*
 * Keeps each tool's option values in an INI file and reads back those that still fit. Reading
 * follows the tool's present description, so entries for options it no longer has are ignored, and
 * missing or out-of-range ones are simply left out of the result.
 */
#include "shell/remembered_options.h"

#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

#include "platform/text_conversion.h"
#include "toolhost/option_range.h"
#include "toolhost/tool_options_text.h"

namespace tavrel {
namespace {

// Read afresh each time, so that the folder follows $XDG_CONFIG_HOME.
QString settingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tavrel/tools.ini");
}

// One group per tool; its label may hold anything, '/' included, which QSettings would
// take for a group of its own.
QString groupOf(const DescribedTool& tool) {
    // The folder is not part of the key, so a tool moved elsewhere keeps its values. Label "A/B"
    // in file "x.so" becomes "options/A%2FB%7Cx.so".
    const QString key =
        QStringFromUtf8(tool.label()) + u'|' + QStringFromNativePath(tool.path().filename());
    return QStringLiteral("options/") + QString::fromLatin1(QUrl::toPercentEncoding(key));
}

// Both limits count as inside; text that is no number, or an option without a range, fails.
bool inRange(const ToolOptionInfo& option, const std::string& text) {
    const std::optional<OptionRange> range = RangeOf(option);
    const std::optional<double> value = ReadOptionNumber(text);
    return range && value && *value >= range->minimum && *value <= range->maximum;
}

}  // namespace

OptionValues RememberedOptions(const DescribedTool& tool) {
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.beginGroup(groupOf(tool));
    OptionValues values;
    for (const ToolOptionInfo& option : ParseToolOptions(tool.optionsText())) {
        const QVariant kept = settings.value(QStringFromUtf8(option.name));
        if (!kept.isValid()) continue;
        const std::string text = kept.toString().toStdString();
        if (inRange(option, text)) values.push_back({option.name, text});
    }
    return values;
}

void RememberOptions(const DescribedTool& tool, const OptionValues& values) {
    QSettings settings(settingsFile(), QSettings::IniFormat);
    // Clears the whole group first, so an option absent from the new values does not keep its old
    // entry. This comes before beginGroup because keys are relative to the open group.
    settings.remove(groupOf(tool));
    settings.beginGroup(groupOf(tool));
    for (const OptionValue& value : values) {
        settings.setValue(QStringFromUtf8(value.name), QString::fromStdString(value.value));
    }
}

}  // namespace tavrel
