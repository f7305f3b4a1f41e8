#pragma once

#include "app/Classes/controls/RecordsCellViews.h"
#include "app/Classes/controls/RowFigure.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// What one column of a records row shows, addressed by its tag.
struct RecordColumnStyle {
    enum class Kind { text, state, image, textButton };

    Kind kind = Kind::text;
    qint64 tag = 0;
    // The texts of a text or text-button column; none leaves a text empty.
    std::optional<QString> text;
    std::optional<RowColor> color;
    std::optional<QString> icon;
    std::optional<QString> sublabel;
    std::optional<RowColor> sublabelColor;
    std::optional<QString> sublabelIcon;
    // The round mark of a state column, in `color`.
    bool filled = false;
    // The image of an image column; with a `color`, a template drawn in it.
    QString image;
    // The button of a text-button column, shown with both title and colour; its click hands
    // `difference` to the row's handler.
    std::optional<QString> buttonTitle;
    std::optional<RowColor> buttonColor;
    double difference = 0;

    bool operator==(const RecordColumnStyle& other) const = default;
};

// Everything a row of the records list looks like, computed from the data and the settings
// alone and shown by a RecordsCell. Named colours stay names so that the painting follows
// the appearance.
struct RecordRowStyle {
    QList<RecordCellConfiguration> configurations;
    RowColor highlightColor;
    RowColor cellColor;
    // A hatched overlay: a record of an archived project.
    std::optional<RowColor> archivedColor;
    RowColor progressColor;
    RowColor emptyProgressColor;
    // 0 to 1: the row's share of its group.
    double progress = 0;
    bool showProgress = false;
    // A record whose timer runs.
    bool isRunning = false;
    double additionalTopInsets = 0;
    QList<RecordColumnStyle> columns;

    // The column with the tag; none when the row does not fill it.
    const RecordColumnStyle* column(qint64 tag) const {
        for (const RecordColumnStyle& column : columns) {
            if (column.tag == tag)
                return &column;
        }
        return nullptr;
    }
};
