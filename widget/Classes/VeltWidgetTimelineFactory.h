#pragma once

#include "widget/Classes/WidgetTimeline.h"
#include "widget/Classes/WidgetTimelineEntry.h"

#include <functional>

class WidgetRecordSource;
struct SharedDataRecord;

// Builds the figures widgets' timelines from the shared record its coordinator fetches.
class VeltWidgetTimelineFactory {
public:
    using Completion = std::function<void(const Timeline<WidgetTimelineEntry>&)>;

    explicit VeltWidgetTimelineFactory(WidgetRecordSource& source);

    // One sample entry without a fetch for a preview; otherwise fetches the record and builds
    // the timeline from it, or shows the placeholder while it does not decode.
    void getTimeline(bool isPreview, std::optional<WidgetAppearance> colorScheme, Completion completion);

    // While a timer runs, 61 entries a minute apart that the host reloads after the last;
    // otherwise two entries valid until the end of the day.
    static Timeline<WidgetTimelineEntry> makeTimeline(const SharedDataRecord& data, bool cloudAvailable,
                                                      std::optional<WidgetAppearance> colorScheme,
                                                      const QDateTime& now);
    static WidgetTimelineEntry placeholderEntry();

private:
    WidgetRecordSource& m_source;
};
