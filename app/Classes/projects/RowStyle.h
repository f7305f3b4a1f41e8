#pragma once

#include "app/Classes/controls/RowFigure.h"

#include <QtCore/QStringList>

#include <optional>

// The round toggle button on the left of a projects row: expand and collapse, or start and
// stop. Its image shows while it is off, the alternate image while it is on; both are
// template images tinted with one colour.
struct RowButtonStyle {
    QString image;
    QString alternateImage;
    RowColor tint;
    // The tint is mixed half and half with the list's background: a completed row.
    bool halfTone = false;
    bool on = false;
    bool enabled = true;
    // The picture points along the reading direction, as a closed row's chevron does: it is
    // mirrored right to left.
    bool pointsForward = false;

    bool operator==(const RowButtonStyle& other) const = default;
};

// The progress ring at the right end of a projects row.
struct RowRingStyle {
    // Only finite values above 0 draw anything; 1 is a full ring, above 1 over the goal.
    double value = 0;
    RowColor color;
    RowColor emptyColor;
    bool visible = false;
    double sizeModifier = 1.0;
    // Shown while the pointer rests on the ring; none turns the pointer tracking off.
    std::optional<QString> toolTip;

    bool operator==(const RowRingStyle& other) const = default;
};

// Everything a row of the projects outline looks like, computed from the data alone and
// painted by a ProjectsCell. Named colours stay names so that the painting follows the
// appearance.
struct RowStyle {
    RowColor cellColor;
    RowColor highlightColor;
    // 16 points of indentation per level.
    int intendationLevel = 0;
    // A hatched overlay over the card: an archived project or a task in one.
    std::optional<RowColor> archivedColor;
    RowButtonStyle button;
    // A timer runs on the row's task: the button gets a disc behind it in light appearance.
    bool isRunning = false;
    QStringList titleIcons;
    QStringList subtitleIcons;
    QStringList rightPrimaryIcons;
    QStringList rightSecondaryIcons;
    RowFigure title;
    RowFigure subtitle;
    RowFigure primary;
    RowFigure secondary;
    RowRingStyle ring;
};
