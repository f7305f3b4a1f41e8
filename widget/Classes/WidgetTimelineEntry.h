#pragma once

#include "widget/Classes/WidgetModel.h"

#include <optional>

// The platform's relevance pair: how much an entry matters and for how long.
struct TimelineEntryRelevance {
    double score = 0;
    double duration = 0;
};

// One figures-widget entry; the host shows it from `model.date` on.
struct WidgetTimelineEntry {
    std::optional<TimelineEntryRelevance> relevance;
    WidgetModel model;
    // The sample model stands in for figures the widget does not have.
    bool isPlaceholder = false;

    QDateTime date() const { return model.date; }
};
