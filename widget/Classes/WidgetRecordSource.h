#pragma once

#include "app/SharedClasses/CloudKitCoordinator.h"
#include "app/SharedClasses/SharedDataCoordinator.h"
#include "platform/defaults/UserDefaults.h"

#include <functional>
#include <memory>
#include <optional>

// The widget's own coordinator; it adds nothing to the shared one.
class SharedDataCoordinatorExtension : public SharedDataCoordinator {
public:
    using SharedDataCoordinator::SharedDataCoordinator;
};

// Where one placed widget gets the shared record: from the cloud database while sync is set
// up, otherwise from the main program's local copy. The widget keeps what it fetched in
// defaults of its own and only reads the program's.
class WidgetRecordSource {
public:
    struct Result {
        // None when the record does not decode as a whole.
        std::optional<SharedDataRecord> record;
        bool cloudAvailable = true;
    };

    WidgetRecordSource(UserDefaults programDefaults, UserDefaults ownDefaults);

    // Calls back on the main thread, once; not at all once the source is gone.
    void fetch(std::function<void(const Result&)> completion);

private:
    UserDefaults m_programDefaults;
    bool m_syncConfigured = false;
    CloudKitCoordinator m_cloudKitCoordinator;
    SharedDataCoordinatorExtension m_coordinator;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
