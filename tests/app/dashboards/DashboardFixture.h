#pragma once

#include "../model/ProjectsFixture.h"

#include "app/Classes/dashboards/DashboardModelProtocol.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Date.h"
#include "Plinth/DecimalFormatter.h"
#include "Plinth/DurationFormatter.h"

// The projects' fixture with a calendar that follows the pinned locale (weeks from Sunday),
// a store the background tasks can read, and the events a dashboard model announced.
class DashboardFixture : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        Date::setCalendar(DateCalendar::autoupdatingCurrent());
    }

    // Saves the view context, so that the background tasks see its objects.
    void save() { ASSERT_TRUE(view->save()); }

    // Records the model's events and waits for its first computation.
    void watch(DashboardModelProtocol& model) {
        using Event = DashboardModelProtocol::Event;
        for (Event event : {Event::dataChanged, Event::entityDeleted})
            model.addObserver(
                &receiver, [this, event](EventProtocol*, const QVariant&) { modelEvents.append(event); },
                event);
        settle(model);
    }
    static void settle(const DashboardModelProtocol& model) {
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !model.isComputing(); }));
        TestSupport::spinFor(5);
    }
    QString hours(double h) const { return formatter.duration->stringFrom(h * 3600, true); }

    QList<DashboardModelProtocol::Event> modelEvents;
};
