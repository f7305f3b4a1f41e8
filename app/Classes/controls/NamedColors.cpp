#include "app/Classes/controls/NamedColors.h"

#include "app/Classes/controls/Theme.h"

#include "PlinthWidgets/AppearanceMode.h"

#include <QtCore/QHash>

namespace {

struct Pair {
    QRgb light;
    QRgb dark;
};

const QHash<QString, Pair>& table() {
    static const QHash<QString, Pair> colors{
        {QStringLiteral("backgroundColor_macOS"), {0xF4F4F6, 0x1F1F22}},
        {QStringLiteral("titleColor"), {0x1C1C1E, 0xF2F2F4}},
        {QStringLiteral("titleHighlightColor"), {0x0A84FF, 0x409CFF}},
        {QStringLiteral("buttonColor"), {0xB8B8BE, 0x5A5A60}},
        {QStringLiteral("cellTitleColor"), {0x1C1C1E, 0xEDEDEF}},
        {QStringLiteral("formWarningColor"), {0xD93A3A, 0xFF6A63}},
        {QStringLiteral("cellWarningColor"), {0xD93A3A, 0xFF6A63}},
        {QStringLiteral("cellSubtitleColor"), {0x6E6E73, 0xA1A1A6}},
        {QStringLiteral("taskBackgroundColor_macOS"), {0xFFFFFF, 0x2C2C30}},
        {QStringLiteral("recordCellBackgroundColor_macOS"), {0xFFFFFF, 0x2C2C30}},
        {QStringLiteral("subtaskBackgroundColor_macOS"), {0xEBEBEF, 0x26262A}},
        {QStringLiteral("projectSelectionColor"), {0x1C1C1E, 0xF2F2F4}},
        {QStringLiteral("taskSelectionColor"), {0x0A84FF, 0x409CFF}},
        {QStringLiteral("overlayButtonColor"), {0xFFFFFF, 0x3A3A3E}},
        {QStringLiteral("textStateWarning"), {0xE8950C, 0xFFB340}},
        {QStringLiteral("textStateAllFine"), {0x34A853, 0x4CD964}},
        {QStringLiteral("textStateNeutral"), {0x5A7896, 0x93AECA}},
    };
    return colors;
}

// The system's pink.
constexpr QRgb kMissing = 0xFF2D55;

} // namespace

namespace NamedColors {

QColor named(const QString& name) {
    const auto found = table().constFind(name);
    if (found == table().constEnd())
        return QColor::fromRgb(kMissing);
    return QColor::fromRgb(Theme::shared().appearanceMode().isDark() ? found->dark : found->light);
}

QColor named(const QString& name, double alpha) {
    QColor color = named(name);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace NamedColors
