#include "app/Classes/controls/SumButton.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/Theme.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/RoundedButton.h"

#include <QtWidgets/QWidget>

#include <algorithm>

namespace SumButton {

namespace {
constexpr int bottomMargin = 20;
constexpr double maximumWidthShare = 0.9;

void applyColors(RoundedButton& button) {
    button.setDisabledButtonColor(NamedColors::named(QStringLiteral("overlayButtonColor")));
    button.setTitleColor(NamedColors::named(QStringLiteral("titleColor")));
    button.setFilledTitleColor(NamedColors::named(QStringLiteral("titleColor")));
}
} // namespace

void setUp(RoundedButton& button, QWidget* parent) {
    button.setParent(parent);
    button.setHasShadow(true);
    button.setBezel(BezelType::filled);
    button.setType(RoundedButtonType::normal);
    button.setEnabled(false);
    button.setDisabledTitleAlpha(1.0);
    applyColors(button);
    Theme::shared().addObserver(
        &button, [&button](EventProtocol*, const QVariant&) { applyColors(button); }, Theme::Event::changed);
    button.setParseMarkdown(true);
    // Read while the button shows no total.
    button.setAccessibleDescription(localized(QStringLiteral("AccessibleSumButton")));
    button.raise();
}

void place(RoundedButton& button) {
    QWidget* parent = button.parentWidget();
    if (!parent)
        return;
    const QSize wanted = button.sizeHint();
    const int width = std::min(wanted.width(), int(parent->width() * maximumWidthShare));
    button.setGeometry((parent->width() - width) / 2, parent->height() - bottomMargin - wanted.height(),
                       width, wanted.height());
}

} // namespace SumButton
