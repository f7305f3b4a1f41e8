#pragma once

#include "app/Classes/controls/RecordsCellViews.h"
#include "app/Classes/controls/RowActionSpace.h"

#include <QtCore/QList>
#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class RecordsCellProgressView;
struct RecordRowStyle;

// A row of the records list and of the team screen's lists: a rounded card with a row of
// columns, one view per column configuration, and above them an optional thin progress bar.
// Row builders fill the columns by their tags; a tag the row lacks is ignored. Reused rows
// keep their column views while the kinds and tags of the columns stay the same.
class RecordsCell : public QWidget, public RowActionSpace {
public:
    static constexpr int rowHeight = 50;
    static constexpr double cornerRadius = 8;
    static constexpr double borderWidth = 1.5;
    // The bar sits close to the card's top edge and the columns take everything under it:
    // the desktop's fonts are taller than the row was drawn for, and a title and its second
    // line need the whole rest of the row.
    static constexpr int progressTop = 3;
    static constexpr int progressBarHeight = 3;
    // Between the bar and the columns below it.
    static constexpr int progressSpacing = 2;
    // Between two columns.
    static constexpr int columnSpacing = 8;

    RecordsCell();

    // Shows a computed row; a click on a group's overtime button runs `overtimeHandler` with
    // the group's difference in seconds.
    void apply(const RecordRowStyle& style, std::function<void(double difference)> overtimeHandler = {});

    const std::optional<QList<RecordCellConfiguration>>& cellConfigurations() const {
        return m_cellConfigurations;
    }
    // Rebuilds the columns only when their number, a kind or a tag changed.
    void setCellConfigurations(const std::optional<QList<RecordCellConfiguration>>& configurations);
    const QList<RecordsCellView*>& cellViews() const { return m_cellViews; }
    // The column of the first configuration with the tag; none without one.
    RecordsCellView* columnView(qint64 tag) const;

    // With a tint the image is a template: drawn in the tint, or in the highlight colour while
    // the row is highlighted.
    void setImage(const QString& name, qint64 column, const std::optional<QColor>& tint = std::nullopt);
    void setState(const QColor& color, bool filled, qint64 column);
    void setTextButton(const QString& text, const QColor& color, const std::optional<QString>& buttonTitle,
                       const std::optional<QColor>& buttonColor, qint64 column,
                       std::function<void(RoundedButton*)> handler);
    // An empty sublabel hides it; no sublabel shows it empty. The icons follow their texts
    // only with a colour and an image of that name.
    void setText(const std::optional<QString>& text, const std::optional<QColor>& color,
                 const std::optional<QString>& icon, const std::optional<QString>& sublabel,
                 const std::optional<QColor>& sublabelColor, const std::optional<QString>& sublabelIcon,
                 qint64 column);

    QMargins contentInsets() const { return m_contentInsets; }
    RecordsCellProgressView* progressView() const { return m_progressView; }
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor& color);
    bool isHighlighted() const { return m_isHighlighted; }
    void setHighlighted(bool highlighted);
    QColor cellColor() const { return m_cellColor; }
    void setCellColor(const QColor& color);
    std::optional<QColor> archivedColor() const { return m_archivedColor; }
    void setArchivedColor(const std::optional<QColor>& color);
    void setProgressColor(const QColor& color);
    void setEmptyProgressColor(const QColor& color);
    void setProgress(double progress);
    bool showProgress() const { return m_showProgress; }
    void setShowProgress(bool show);
    double additionalTopInsets() const { return m_additionalTopInsets; }
    // Takes effect at the next `updateContentConstraints()`.
    void setAdditionalTopInsets(double insets) { m_additionalTopInsets = insets; }
    // Places the bar and the columns.
    void updateContentConstraints();

    // The band the columns share: under the bar, or from the additional top inset.
    QRect columnArea() const;

    // Every row is 50 points high; at least as wide as its insets, fixed columns and spacing.
    QSize sizeHint() const override;

    // The last column, the row's figure, makes way for the button.
    void setRowActionShown(bool shown) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildColumns();
    void addColumn(const RecordCellConfiguration& configuration);
    void showTemplateImages();

    // The images drawn in a tint, by column, as the last fill set them.
    struct TemplateImage {
        qint64 column;
        QImage image;
        QColor tint;
    };

    QMargins m_contentInsets{12, 5, 12, 7};
    RecordsCellProgressView* m_progressView;
    QList<RecordsCellView*> m_cellViews;
    std::optional<QList<RecordCellConfiguration>> m_cellConfigurations;
    QColor m_highlightColor = Qt::transparent;
    double m_additionalTopInsets = 0;
    std::optional<QColor> m_archivedColor;
    bool m_isHighlighted = false;
    QColor m_cellColor = Qt::transparent;
    bool m_showProgress = false;
    bool m_applying = false;
    bool m_rowActionShown = false;
    QList<TemplateImage> m_templateImages;
};
