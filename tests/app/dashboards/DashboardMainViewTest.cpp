#include "DashboardFixture.h"

#include "app/Classes/dashboards/BreakdownChart.h"
#include "app/Classes/dashboards/DashboardComputation.h"
#include "app/Classes/dashboards/DashboardMainView.h"
#include "app/Classes/dashboards/DashboardProgressBars.h"
#include "app/Classes/dashboards/DashboardStyle.h"
#include "app/Classes/dashboards/ProgressPieCharts.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

namespace {

// Publishes the record it was given, as a computation would.
class FixedComputation : public DashboardComputation {
public:
    FixedComputation(const QString& id, DashboardRequest request, DashboardData record)
        : DashboardComputation(id, std::move(request)), m_record(std::move(record)) {}
    bool reloadAll(ObjectContext&) override {
        data() = m_record;
        return true;
    }
    bool reloadProgressPeriods(ObjectContext&, const DashboardData& published) override {
        data() = published;
        data().progressMonthDirection = request().progressMonthDirection;
        return true;
    }

private:
    DashboardData m_record;
};

class FixedModel : public DashboardModelProtocol {
public:
    FixedModel(DataModel& model, DashboardData record)
        : DashboardModelProtocol(model, QStringLiteral("fixed"), false), m_record(std::move(record)) {
        reloadAll();
    }

protected:
    std::unique_ptr<DashboardComputation> makeComputation(const QString& id,
                                                          DashboardRequest request) const override {
        return std::make_unique<FixedComputation>(id, std::move(request), m_record);
    }

private:
    DashboardData m_record;
};

class DashboardMainViewTest : public DashboardFixture {
protected:
    static constexpr QRgb kColor = 0xFF00B050;

    // A model of the record, its figures published, and its main view shown 480 points wide.
    struct Shown {
        std::unique_ptr<FixedModel> model;
        std::unique_ptr<DashboardView::MainView> main;
    };
    Shown show(const DashboardData& record, int height) {
        Shown shown{std::make_unique<FixedModel>(*model, record), nullptr};
        settle(*shown.model);
        shown.main = std::make_unique<DashboardView::MainView>(*shown.model);
        shown.main->resize(480, height);
        shown.main->show();
        TestSupport::spinFor(20);
        return shown;
    }

    // The main view of the record, drawn 480 points wide; answers how many pixels show the
    // dashboard colour.
    int render(const DashboardData& record, QStringList* sections = nullptr) {
        const Shown shown = show(record, 1400);
        DashboardView::MainView& main = *shown.main;
        if (sections)
            *sections = main.sections();
        QImage image(main.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        main.render(&image);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == kColor;
        return count;
    }
};

TEST_F(DashboardMainViewTest, OnlyTheSectionsThatTheFieldsCallForAreShown) {
    DashboardData plain;
    plain.title = QStringLiteral("Web");
    plain.color = QColor::fromRgb(kColor);
    plain.totalPercentage = 0.8;
    plain.totalHeader = QStringLiteral("Total time");
    QStringList sections;
    const int without = render(plain, &sections);
    EXPECT_EQ(sections, (QStringList{"chart", "periods", "billing"}))
        << "no dates, no progress bar without its flag, no breakdown without parts";

    DashboardData full = plain;
    full.startDate = QStringLiteral("3/1/24");
    full.totalShowPercent = true;
    full.breakdownChartElements = {{QUuid::createUuid(), QStringLiteral("Design"), 3600, std::nullopt}};
    const int with = render(full, &sections);
    EXPECT_EQ(sections, (QStringList{"dates", "totalProgress", "chart", "periods", "breakdown", "billing"}));
    EXPECT_GT(with, without + 2000) << "the progress bar and the breakdown are drawn in the dashboard colour";
}

TEST_F(DashboardMainViewTest, ThePagingButtonsStepThePeriodsAndFollowTheirFlags) {
    DashboardData record;
    record.nextButtonEnabled = false;
    FixedModel fixed(*model, record);
    settle(fixed);
    DashboardView::MainView main(fixed);
    main.resize(480, 900);
    ASSERT_NE(main.previousButton(), nullptr);
    EXPECT_FALSE(main.nextButton()->isEnabled());
    EXPECT_EQ(main.nextButton()->opacity(), 0.3);
    main.previousButton()->click();
    EXPECT_EQ(fixed.progressMonthState(), 1);
    main.previousButton()->click();
    EXPECT_EQ(fixed.progressMonthState(), 2);
    settle(fixed);
    EXPECT_EQ(fixed.data().progressMonthDirection, -1);
}

TEST_F(DashboardMainViewTest, MoneyIsInTheUsersCurrencyOrAPlainNumberWithoutOne) {
    const DashboardView::PieElement pie{QUuid::createUuid(), QStringLiteral("Paid"), 1234.5, 0};
    const DashboardView::BreakdownElement part{QUuid::createUuid(), QStringLiteral("Design"), 1234.5,
                                               std::nullopt};
    DashboardView::ProgressPieCharts pies(Qt::blue, {pie}, true);
    DashboardView::BreakdownChart breakdown(Qt::blue, {part}, true);
    EXPECT_EQ(pies.valueText(pie), formatter.internalCurrencyFormatter->string(1234.5).value());
    EXPECT_NE(pies.valueText(pie), formatter.number->string(1234.5).value());
    formatter.configure(QString(), 0, std::nullopt);
    EXPECT_EQ(pies.valueText(pie), formatter.number->string(1234.5).value());
    EXPECT_EQ(breakdown.valueText(part), formatter.number->string(1234.5).value());
    DashboardView::ProgressPieCharts durations(Qt::blue, {pie}, false);
    EXPECT_EQ(durations.valueText({QUuid::createUuid(), QString(), 5400, 0}), hours(1.5));
}

} // namespace

// A title too long for the dashboard is cut at the end of its own letters. Right to left, a
// Latin title then shows as it does left to right placed at the right, not with the ellipsis
// moved in front of it.
TEST(DashboardLabelTest, ALongTitleIsCutAtTheEndOfItsLettersInBothDirections) {
    auto rendered = [](Qt::LayoutDirection direction, Qt::Alignment alignment) {
        QApplication::setLayoutDirection(direction);
        QFont font;
        font.setPointSizeF(18);
        DashboardLabel label(QStringLiteral("M\u00fcller-L\u00fcdenscheidt Maschinenbau GmbH & Co. KG"), font,
                             Qt::black);
        label.setAlignment(alignment | Qt::AlignVCenter);
        label.resize(200, 30);
        const QImage image = label.grab().toImage();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        return image;
    };
    EXPECT_EQ(rendered(Qt::RightToLeft, Qt::AlignLeft), rendered(Qt::LeftToRight, Qt::AlignRight));
    EXPECT_NE(rendered(Qt::RightToLeft, Qt::AlignLeft), rendered(Qt::LeftToRight, Qt::AlignLeft));
}

// The figures come again after every change of the data: the reader's place stays.
TEST_F(DashboardMainViewTest, NewFiguresKeepTheScrolledPlace) {
    DashboardData record;
    record.title = QStringLiteral("Web");
    record.color = QColor::fromRgb(kColor);
    const Shown shown = show(record, 300);
    QScrollBar* scroll = shown.main->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 100) << "the figures are taller than the view";
    scroll->setValue(scroll->maximum());
    const int place = scroll->value();

    shown.model->setShowRevenue(false);
    settle(*shown.model);
    EXPECT_EQ(scroll->value(), place);
    TestSupport::spinFor(20);
    EXPECT_EQ(scroll->value(), place) << "after the new content's layout";
}
