#pragma once

class ManagedObject;

// What the signed-in user may do with one stored object. Local objects belong to the user;
// team objects may be changed only as the member's role allows. Every check reads the
// object and who is signed in and changes nothing; asked on the thread of the object's
// context, the main one or a plug-in script's.
class AccessRights {
public:
    AccessRights() = delete;

    // An object whose entity has no "source", or whose "source" is unset, not an integer
    // or 0, is local; so is no object.
    static bool isLocal(const ManagedObject* object);
    static bool canEdit(const ManagedObject* object);
    // Turning a timed task into a sub-task, or a timed sub-task into a task.
    static bool canConvert(const ManagedObject* object);
    // A timed sub-task's rate and its customisation.
    static bool canEditTaskSettings(const ManagedObject* object);
    static bool canChangeBillingState(const ManagedObject* object);
    static bool canAddSubtask(const ManagedObject* task);
    // Completing, reopening or archiving.
    static bool canChangeCompletion(const ManagedObject* object);
    static bool canDuplicate(const ManagedObject* object);
    static bool canDelete(const ManagedObject* object);
};
