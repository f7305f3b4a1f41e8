#pragma once

#include "app/SharedClasses/SharedDataRecord.h"
#include "app/SharedClasses/SharedDataRecordCache.h"

#include <functional>
#include <memory>
#include <mutex>

class CloudKitCoordinator;

// Owns the shared record within one process: its cached copy in the user defaults, the
// fetch that decodes it into `data` and the save of `data` back into it.
class SharedDataCoordinator {
public:
    explicit SharedDataCoordinator(CloudKitCoordinator& cloudKitCoordinator,
                                   UserDefaults defaults = UserDefaults::standard());
    virtual ~SharedDataCoordinator();
    SharedDataCoordinator(const SharedDataCoordinator&) = delete;
    SharedDataCoordinator& operator=(const SharedDataCoordinator&) = delete;

    CloudKitCoordinator& cloudKitCoordinator() const { return m_cloudKitCoordinator; }
    SharedDataRecordCache& recordCache();
    const SharedDataRecord& data() const { return m_data; }
    void setData(const SharedDataRecord& data) { m_data = data; }
    // False after a fetch that failed because no one is signed in to the cloud database.
    bool cloudAvailable() const { return m_cloudAvailable; }

    // Replaces the cached record and `data` with the fetched ones, then tells on the main
    // thread whether the fetch worked; not at all once the coordinator is gone.
    void fetchRecord(std::function<void(bool ok)> completion = {});
    // Writes `data` into the cached record, stores it and saves it; true also when there
    // was nothing to save (no cached record yet). On the main thread.
    void saveRecord(std::function<void(bool ok)> completion = {});
    // Writes `record` into the cached record alone, made afresh when there is none, and stores
    // it; the pending timers stay as they are, for the cloud to settle. True when a field changed.
    bool storeLocally(const SharedDataRecord& record);

private:
    CloudKitCoordinator& m_cloudKitCoordinator;
    SharedDataRecordCache m_recordCache;
    std::once_flag m_recordLoaded;
    SharedDataRecord m_data;
    SharedProjectsEncoding m_projectsEncoding;
    bool m_cloudAvailable = true;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
