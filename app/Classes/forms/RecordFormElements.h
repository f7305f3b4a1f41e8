#pragma once

#include "Plinth/RGBColor.h"

#include <QtCore/QString>

#include <memory>
#include <optional>

class ATask;
class ATaskRecord;
class FormElementDropDown;
class TeamMembersModel;
class TeamSession;
struct RecordFormServices;

// Pieces that the record forms share.

// The member a record's form starts with: the record's user; else the signed-in member
// ("ID_LOCAL_USER" when that is this device's user); none when nobody is signed in.
std::optional<QString> initialMemberID(const ATaskRecord* record, const TeamSession& session);

// Fills the member drop-down once the members arrive (which may be at once), selecting
// `selectedID`. The drop-down is held weakly: a closed form is left alone.
void requestMemberItems(const std::shared_ptr<FormElementDropDown>& dropDown, TeamMembersModel* members,
                        const std::optional<QString>& selectedID);

// The user a record is saved for from a member drop-down: the chosen member; the disabled
// "-" entry of a member the list does not know (an empty value) and no choice keep the
// record's user, and a record without one gets "ID_LOCAL_USER".
QString chosenUserID(const FormElementDropDown& dropDown, const ATaskRecord* record);

// Ends the running record through the time tracker, as one undo step; false when the tracker
// could not stop it (no tracker, or the record is not the running timer of its task).
bool stopRunningRecord(const RecordFormServices& services, ATaskRecord* record);

// Before a running record of the local user moves to `target`, stops the timer that runs on
// `target` through the time tracker: the moved record takes its place, where two running
// records would leave one out of the task's totals and of its Stop. True when it stopped
// the timer, or found none to stop, for a running record that moves.
bool stopTimerMovedOnto(const RecordFormServices& services, const ATaskRecord* record, ATask* target);
// A running record of the local user moved onto a task beside another one moved there: it
// ends now with its time so far and its stop is announced. A task runs one timer, and a
// Stop through the tracker would delete a record shorter than the shortest kept one.
void endTimerMovedBeside(const RecordFormServices& services, ATaskRecord* record);

// The text as Markdown shows it literally: every ASCII punctuation mark escaped and line
// breaks made spaces, so that names and addresses from other devices cannot add links,
// images or emphasis.
QString escapedMarkdown(const QString& text);

// A named colour of the application as a form colour.
RGBColor formColor(const QString& name);
