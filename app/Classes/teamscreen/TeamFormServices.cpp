#include "app/Classes/teamscreen/TeamFormServices.h"

#include "app/Classes/shell/World.h"
#include "app/Classes/sync/SyncController.h"

TeamFormServices TeamFormServices::from(World& world, std::function<void()> logout) {
    return TeamFormServices{
        world.model(),
        world.apiClient(),
        world.teamSession(),
        world.membersModel(),
        world.formatter(),
        &world.analyticsTracker(),
        [&world](std::function<void()> completion) { world.syncController().syncAll(std::move(completion)); },
        std::move(logout)};
}
