#include "app/Classes/controls/RoundedSwitch.h"

#include "PlinthWidgets/Drawing.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void clickAt(RoundedSwitch& control, double x) {
    const QPointF position(x, control.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, position, control.mapToGlobal(position), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, position, control.mapToGlobal(position), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &release);
}

} // namespace

TEST(RoundedSwitch, theHalfClickedDecidesTheStateAndIsReportedEachTime) {
    struct Case {
        const char* sentence;
        bool on;
        double x;
        bool after;
    };
    const Case cases[] = {
        {"the left half of a switch that is on turns it off", true, 10, false},
        {"the right half while on keeps it on and reports it again", true, 150, true},
        {"the middle counts as the right half", false, 100, true},
        {"the left half while off keeps it off", false, 99, false},
    };
    for (const Case& c : cases) {
        RoundedSwitch control;
        control.resize(200, 30);
        control.setOn(c.on);
        QList<bool> reported;
        control.buttonClicked = [&](bool on) { reported.append(on); };
        clickAt(control, c.x);
        EXPECT_EQ(control.isOn(), c.after) << c.sentence;
        EXPECT_EQ(reported, QList<bool>{c.after}) << c.sentence;
    }
}

TEST(RoundedSwitch, isTwiceItsLongerLabelWideBetweenItsInsets) {
    RoundedSwitch control;
    control.setText(QStringLiteral("Day"));
    control.setAlternateTitle(QStringLiteral("Whole week"));
    constexpr double unlimited = std::numeric_limits<double>::max();
    const QSizeF longer =
        Drawing::sizeForText(QStringLiteral("Whole week"), control.font(), unlimited, false);
    const QSizeF title = Drawing::sizeForText(QStringLiteral("Day"), control.font(), unlimited, false);
    EXPECT_EQ(control.sizeHint().width(), int(std::ceil(2 * longer.width() + 48)));
    EXPECT_EQ(control.sizeHint().height(), int(std::ceil(title.height() + 16)));
    EXPECT_EQ(control.font(), Drawing::standardFontOf(12, QFont::Bold));
}
