#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

// The colour of a text of a projects row: one of the program's named colours, resolved when
// the row is painted so that it follows the appearance, or a fixed colour.
struct RowColor {
    // Empty for a fixed colour.
    QString name;
    QRgb rgb = 0;
    double alpha = 1;

    static RowColor named(const QString& name, double alpha = 1) { return {name, 0, alpha}; }
    static RowColor fixed(QRgb rgb, double alpha = 1) { return {QString(), rgb, alpha}; }

    bool operator==(const RowColor& other) const = default;
};

// One text of a projects row with its colour and tooltip (empty: none).
struct RowFigure {
    QString text;
    RowColor color;
    QString toolTip;

    bool operator==(const RowFigure& other) const = default;
};

// The ring of a projects row: 0 empty, 1 full, above 1 over plan.
struct RowProgress {
    double value = 0;
    std::optional<QString> toolTip;

    bool operator==(const RowProgress& other) const = default;
};

// Everything a row of the projects outline shows besides its controls.
struct RowFigures {
    RowFigure title;
    RowFigure subtitle;
    RowFigure primary;
    RowFigure secondary;
    RowProgress progress;
};
