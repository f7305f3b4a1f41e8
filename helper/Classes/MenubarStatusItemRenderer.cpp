#include "helper/Classes/MenubarStatusItemRenderer.h"

#include "helper/Classes/StatusItem.h"

#include "Plinth/Clock.h"
#include "Plinth/StringHelpers.h"
#include "PlinthWidgets/Color.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPalette>
#include <QtGui/QScreen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Indicator = MenubarStatusItemRenderer::Indicator;

// Larger figures come only from a broken record; they would overflow the formatter.
constexpr double kMaxSeconds = 1e10;
constexpr double kMinutesShownAfter = 60;
constexpr int kIndicatorSpacing = 5;
constexpr int kTextSpacing = 2;
constexpr double kTrackWidth = 2.3;
constexpr double kArcWidth = 2.5;
constexpr double kClockLineWidth = 1.5;
constexpr double kFadedAlpha = 0.4;
// The pill is drawn for screens of twice the density; the square is large enough as it is.
constexpr int kPillPixelRatio = 2;
const QString kJoiner = QStringLiteral(" \u2215 ");

double seconds(double value) {
    return std::isfinite(value) ? std::clamp(value, -kMaxSeconds, kMaxSeconds) : 0.0;
}

constexpr int kFontSize = 11;
constexpr int kTwoLinesFontSize = 8;
constexpr int kTwoLinesInset = 2;
constexpr qsizetype kOneLineTimeLength = 5;

QFont statusFont(int pointSize = kFontSize) {
    QFont font;
    font.setPointSize(pointSize);
    font.setWeight(QFont::Medium);
    return font;
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

double digitWidth(const QFontMetricsF& metrics) {
    double widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return widest;
}

// Runs of other characters keep their shaping; each digit is centred in the widest digit's
// room, so that a ticking time keeps its width.
void drawMonospacedDigits(QPainter& painter, const QRectF& box, const QString& text) {
    const QFontMetricsF metrics(painter.font());
    const double cell = digitWidth(metrics);
    const double baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    double x = box.left();
    qsizetype start = 0;
    const auto drawRun = [&](qsizetype end) {
        const QString run = text.mid(start, end - start);
        painter.drawText(QPointF(x, baseline), run);
        x += metrics.horizontalAdvance(run);
    };
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (!isDigit(text.at(index)))
            continue;
        drawRun(index);
        const QString digit = text.mid(index, 1);
        painter.drawText(QPointF(x + (cell - metrics.horizontalAdvance(digit)) / 2, baseline), digit);
        x += cell;
        start = index + 1;
    }
    drawRun(text.size());
}

void drawClipped(QPainter& painter, const QRectF& box, const QString& text) {
    painter.save();
    painter.setClipRect(box);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

// A panel at a side edge takes room across the screen; one at the top or bottom does not.
bool primaryScreenHasSidePanel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QRect whole = screen->geometry();
    const QRect available = screen->availableGeometry();
    return available.left() > whole.left() || available.right() < whole.right();
}

// Control characters would break the line; the rest of the name stays as typed.
QString taskNameText(const QString& name) {
    QString text = StringHelpers::removingEmoji(name);
    text.removeIf(
        [](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
    return text.trimmed();
}

// Angle 0 at the top, growing clockwise, in radians.
void drawArc(QPainter& painter, const QRectF& bounds, const QColor& color, double width, double from,
             double to) {
    const double radius = (bounds.width() - kArcWidth) / 2;
    const QRectF circle(bounds.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const double degrees = 180.0 / std::numbers::pi;
    painter.drawArc(circle, int(std::lround((90.0 - from * degrees) * 16)),
                    int(std::lround(-(to - from) * degrees * 16)));
}

// The day ring into `bounds`: the track, the done part replacing it, and beyond the expected
// time the excess share in the warning colour.
void drawRing(QPainter& painter, const QRectF& bounds, double progress, const QColor& color,
              const std::optional<QColor>& background) {
    const double over = progress > 1 ? 1 / progress : 0;
    const double full = 2 * std::numbers::pi;
    if (background)
        drawArc(painter, bounds, *background, kTrackWidth, 0, full);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    drawArc(painter, bounds, color, kArcWidth, 0, (progress > 1 ? over : progress) * full);
    painter.restore();
    if (over > 0)
        drawArc(painter, bounds, MenubarStatusItemRenderer::warningColor(), kArcWidth, over * full, full);
}

void drawClock(QPainter& painter, const QRectF& bounds, const QColor& color) {
    const QTime now = Clock::now().toLocalTime().time();
    const double minute = now.minute();
    const double minuteAngle = 2 * std::numbers::pi * minute / 60;
    const double hourAngle = 2 * std::numbers::pi * ((now.hour() % 12) + minute / 60) / 12;
    painter.setPen(QPen(color, kClockLineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const double inset = kClockLineWidth / 2;
    painter.drawEllipse(bounds.adjusted(inset, inset, -inset, -inset));
    const QPointF centre = bounds.center();
    const double width = bounds.width();
    painter.drawLine(
        centre, centre + QPointF(width * std::sin(hourAngle) * 0.15, -width * std::cos(hourAngle) * 0.15));
    painter.drawLine(centre, centre + QPointF(width * std::sin(minuteAngle) * 0.25,
                                              -width * std::cos(minuteAngle) * 0.25));
}

// Draws the indicator into `bounds`: the parts cut out of the pill into `cutout`, the
// coloured parts into `live`.
void drawIndicator(const MenubarStatusItemRenderer::Row& row, const QRectF& bounds, QPainter& cutout,
                   QPainter& live) {
    const QColor white(Qt::white);
    QColor faded = white;
    faded.setAlphaF(float(kFadedAlpha));
    switch (row.indicator) {
    case Indicator::none:
        break;
    case Indicator::dot:
        live.setPen(Qt::NoPen);
        live.setBrush(*row.taskColor);
        live.drawEllipse(bounds);
        break;
    case Indicator::colouredRing: {
        QColor track = *row.taskColor;
        track.setAlphaF(float(kFadedAlpha));
        drawRing(live, bounds, row.progress, *row.taskColor, track);
        break;
    }
    case Indicator::cutoutRing:
        drawRing(cutout, bounds, row.progress, faded, white);
        if (row.progress > 1)
            drawRing(live, bounds, row.progress, Qt::transparent, std::nullopt);
        break;
    case Indicator::clock:
        drawClock(cutout, bounds, white);
        break;
    }
}

QImage transparentImage(const QSize& size, int pixelRatio) {
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    return image;
}

bool desktopPanelFollowsPalette() {
    const QStringList desktops = StatusItem::currentDesktops();
    return desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive) ||
           desktops.contains(QStringLiteral("LXQt"), Qt::CaseInsensitive);
}

// The pill of `size` with `cutout` taken out of it and `live` laid over it.
QImage composed(const QSize& size, const QImage& cutout, const QImage& live, const QColor& color) {
    QImage pill = transparentImage(size, int(cutout.devicePixelRatio()));
    QPainter painter(&pill);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double radius = size.height() / 2.0;
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.drawImage(QPointF(0, 0), cutout);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(0, 0), live);
    return pill;
}

} // namespace

MenubarStatusItemRenderer::MenubarStatusItemRenderer(StatusItem& statusItem)
    : barIsNarrow(primaryScreenHasSidePanel), panelFollowsPalette(desktopPanelFollowsPalette),
      m_statusItem(statusItem) {
    m_clockUpdateTimer.setInterval(clockIntervalMs);
    connect(&m_clockUpdateTimer, &QTimer::timeout, this, &MenubarStatusItemRenderer::update);
    // The application hears of every change of the palette: the desktop's theme or scheme.
    QCoreApplication::instance()->installEventFilter(this);
}

MenubarStatusItemRenderer::~MenubarStatusItemRenderer() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool MenubarStatusItemRenderer::eventFilter(QObject* watched, QEvent* event) {
    // Nothing is drawn before the first update.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange &&
        !m_statusItem.image().isNull())
        update();
    return QObject::eventFilter(watched, event);
}

QColor MenubarStatusItemRenderer::pillColor() const {
    if (panelFollowsPalette && panelFollowsPalette())
        return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
    return Qt::white;
}

double MenubarStatusItemRenderer::monospacedDigitsWidth(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    const double cell = digitWidth(metrics);
    double width = 0;
    qsizetype start = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (!isDigit(text.at(index)))
            continue;
        width += metrics.horizontalAdvance(text.mid(start, index - start)) + cell;
        start = index + 1;
    }
    return width + metrics.horizontalAdvance(text.mid(start));
}

QColor MenubarStatusItemRenderer::warningColor() {
    return {0xFF, 0x37, 0x5F};
}

int MenubarStatusItemRenderer::indicatorSize() {
    return int(std::ceil(1.2 * QFontMetricsF(statusFont()).capHeight()));
}

double MenubarStatusItemRenderer::runningTime() const {
    const double now = double(Clock::now().toMSecsSinceEpoch()) / 1000.0;
    double total = 0;
    for (const double start : data.activeStartTimes)
        total += std::fabs(seconds(start) - now);
    return seconds(total);
}

double MenubarStatusItemRenderer::dayProgress() const {
    const double done = seconds(data.nonWorkingTime) + runningTime() + seconds(data.inactiveTotalTimeToday);
    return std::min(done / (seconds(data.expectedWorkingTime) + 1e-16), maxDayProgress);
}

QString MenubarStatusItemRenderer::dailyTotalText() const {
    return durationFormatter.stringFrom(seconds(seconds(data.inactiveTotalTimeToday) + runningTime()), true);
}

MenubarStatusItemRenderer::Row MenubarStatusItemRenderer::row() const {
    Row row;
    if (data.activeColor)
        row.taskColor = Color::fromHexValue(quint32(*data.activeColor & 0xFFFFFF));
    if (data.menuBarShowDayProgress) {
        row.indicator = row.taskColor ? Indicator::colouredRing : Indicator::cutoutRing;
        row.progress = dayProgress();
    } else if (row.taskColor) {
        row.indicator = Indicator::dot;
    }

    const double running = runningTime();
    if (data.menuBarShowRunningTimer && !data.menuBarShowDailyTotal) {
        if (!data.activeStartTimes.isEmpty() && running > 0)
            row.timeText = durationFormatter.stringFrom(running, true);
    } else if (data.menuBarShowRunningTimer && data.menuBarShowDailyTotal) {
        row.timeText = data.trackerActive && seconds(data.inactiveTotalTimeToday) > kMinutesShownAfter
                           ? durationFormatter.stringFrom(running, true) + kJoiner + dailyTotalText()
                           : dailyTotalText();
    } else if (data.menuBarShowDailyTotal) {
        row.timeText = dailyTotalText();
    }

    if (data.menuBarShowActiveTask && data.taskName) {
        QString text = taskNameText(*data.taskName);
        if (data.activeStartTimes.size() > 1)
            text += QLatin1Char('+') + QString::number(data.activeStartTimes.size() - 1);
        row.taskText = text;
    }
    if (row.taskText && row.timeText && row.timeText->size() > kOneLineTimeLength && barIsNarrow &&
        barIsNarrow()) {
        row.twoLines = true;
        row.heightPadding = doubleHeightPadding;
    } else if (row.taskText || row.timeText) {
        row.heightPadding = singleHeightPadding;
    }
    if (row.indicator == Indicator::none && !row.timeText && !row.taskText)
        row.indicator = Indicator::clock;
    return row;
}

QImage MenubarStatusItemRenderer::pillImage(const Row& row) const {
    const QFont font = statusFont(row.twoLines ? kTwoLinesFontSize : kFontSize);
    const QFontMetricsF metrics(font);
    const int height = barThickness - row.heightPadding.value_or(m_heightPadding);
    const int inset = int(std::ceil(0.8 * 0.5 * std::ceil(barThickness - singleHeightPadding)));
    const int side = indicatorSize();
    const double timeWidth = row.timeText ? std::ceil(monospacedDigitsWidth(font, *row.timeText)) : 0;
    // On two lines the task is no wider than the time under it.
    const double taskLimit = row.twoLines ? timeWidth : double(maxTaskTextWidth);
    const double taskWidth =
        row.taskText ? std::min(std::ceil(metrics.horizontalAdvance(*row.taskText)), taskLimit) : 0;

    double width = inset;
    const double indicatorX = width;
    if (row.indicator != Indicator::none)
        width += side + kIndicatorSpacing;
    QRectF taskBox;
    QRectF timeBox;
    if (row.twoLines) {
        const double lineHeight = metrics.height();
        const double top = (height - (2 * lineHeight - 1)) / 2;
        taskBox = QRectF(width + kTwoLinesInset, top, taskWidth, lineHeight);
        timeBox = QRectF(width + kTwoLinesInset, top + lineHeight - 1, timeWidth, lineHeight);
        width += kTwoLinesInset + std::max(taskWidth, timeWidth) + kTwoLinesInset;
    } else {
        taskBox = QRectF(width, 0, taskWidth, height);
        if (row.taskText)
            width += taskWidth + (row.timeText ? kTextSpacing : 0);
        timeBox = QRectF(width, 0, timeWidth, height);
        width += timeWidth;
    }
    if (!row.taskText && !row.timeText && row.indicator != Indicator::none)
        width -= kIndicatorSpacing;
    width += inset;
    const QSize size(int(std::ceil(width)), height);

    QImage cutout = transparentImage(size, kPillPixelRatio);
    QImage live = transparentImage(size, kPillPixelRatio);
    {
        QPainter cutoutPainter(&cutout);
        QPainter livePainter(&live);
        for (QPainter* painter : {&cutoutPainter, &livePainter})
            painter->setRenderHint(QPainter::Antialiasing);
        drawIndicator(row, QRectF(indicatorX, (height - side) / 2.0, side, side), cutoutPainter, livePainter);
        cutoutPainter.setFont(font);
        cutoutPainter.setPen(Qt::white);
        if (row.taskText)
            drawClipped(cutoutPainter, taskBox, *row.taskText);
        if (row.timeText)
            drawMonospacedDigits(cutoutPainter, timeBox, *row.timeText);
    }
    return composed(size, cutout, live, pillColor());
}

QImage MenubarStatusItemRenderer::squareImage(const Row& row) const {
    Row shape = row;
    if (shape.indicator == Indicator::none)
        shape.indicator = Indicator::clock;
    const QSize size(squareSide, squareSide);
    QImage cutout = transparentImage(size, 1);
    QImage live = transparentImage(size, 1);
    {
        QPainter cutoutPainter(&cutout);
        QPainter livePainter(&live);
        // Drawn at the pill's scale, then enlarged, so that the lines keep their weight.
        const double scale = squareSide / double(barThickness - singleHeightPadding);
        for (QPainter* painter : {&cutoutPainter, &livePainter}) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->scale(scale, scale);
        }
        const double side = indicatorSize();
        const double centre = (barThickness - singleHeightPadding) / 2.0;
        drawIndicator(shape, QRectF(centre - side / 2, centre - side / 2, side, side), cutoutPainter,
                      livePainter);
    }
    return composed(size, cutout, live, pillColor());
}

QString MenubarStatusItemRenderer::toolTip(const Row& row) const {
    QStringList lines;
    if (row.taskText)
        lines.append(*row.taskText);
    if (row.timeText)
        lines.append(*row.timeText);
    return lines.join(QLatin1Char('\n'));
}

void MenubarStatusItemRenderer::update() {
    const Row shown = row();
    m_heightPadding = shown.heightPadding.value_or(m_heightPadding);
    m_statusItem.setImage(m_statusItem.drawsWideIcons() ? pillImage(shown) : squareImage(shown));
    m_statusItem.setToolTip(toolTip(shown));
    m_clockUpdateTimer.stop();
    if (!data.trackerActive && shown.indicator == Indicator::clock)
        m_clockUpdateTimer.start();
}
