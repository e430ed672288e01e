// What the sync does with one item, from what changed on each side since the
// last sync. "Here" is the store, "there" the server collection.
//
//   here \ there   unchanged        changed              gone                new (not mapped)
//   ------------   --------------   ------------------   ------------------  -----------------
//   unchanged      -                take theirs          trash here          (cannot happen)
//   changed        send ours        conflict: later      send ours as new,   (cannot happen)
//                  (If-Match)       wins, other kept     conflict reported
//   trashed        delete there     conflict: delete     forget              (cannot happen)
//                  (If-Match)       there, theirs kept
//   new (not       (cannot          (cannot happen)      send ours as new    same UID: pair
//   mapped)        happen)                               (If-None-Match: *)  (equal: map only,
//                                                                            else later wins)
//   none           (cannot          (cannot happen)      -                   take theirs as new
//                  happen)
//
// "Trashed" is a record in the trash or deleted from the store outright. A
// trash here against a change there is decided for the trash (the person
// removed it here): the item is deleted there and the version from there is
// kept as a conflict file. An item taken from there whose UID is a record in
// the trash here brings that record back out of the trash (it is live there,
// so another device kept or changed it). "Later" compares the record's modification time
// with the item's (REV, LAST-MODIFIED); an item without one counts as later.
// Whatever loses a conflict is written to the conflicts folder and reported.
#pragma once

namespace dav {

enum class Here { kUnchanged, kChanged, kTrashed, kNew, kNone };
enum class There { kUnchanged, kChanged, kGone, kNew };

enum class Action {
    kNothing,
    kTakeTheirs,     // write the remote version into the store
    kTrashHere,      // move the record to the trash
    kSendOurs,       // PUT with If-Match on the known ETag
    kSendOursAsNew,  // PUT with If-None-Match: *
    kDeleteThere,    // DELETE with If-Match on the known ETag
    kForget,         // drop the mapping row
    kLaterWins,      // conflict: the later version goes to the other side
    kPair,           // the same UID on both sides, not yet mapped
    kImpossible,     // a state the mapping cannot produce
};

struct Rule {
    Here here;
    There there;
    Action action;
    bool conflict;  // reported as a conflict
};

inline constexpr Rule kRules[] = {
    {Here::kUnchanged, There::kUnchanged, Action::kNothing, false},
    {Here::kUnchanged, There::kChanged, Action::kTakeTheirs, false},
    {Here::kUnchanged, There::kGone, Action::kTrashHere, false},
    {Here::kChanged, There::kUnchanged, Action::kSendOurs, false},
    {Here::kChanged, There::kChanged, Action::kLaterWins, true},
    {Here::kChanged, There::kGone, Action::kSendOursAsNew, true},
    {Here::kTrashed, There::kUnchanged, Action::kDeleteThere, false},
    {Here::kTrashed, There::kChanged, Action::kDeleteThere, true},
    {Here::kTrashed, There::kGone, Action::kForget, false},
    {Here::kNew, There::kGone, Action::kSendOursAsNew, false},
    {Here::kNew, There::kNew, Action::kPair, false},
    {Here::kNone, There::kNew, Action::kTakeTheirs, false},
    {Here::kNone, There::kGone, Action::kNothing, false},
};

// The rule for a pair of states; kImpossible (and no conflict) for a pair the
// table has no row for.
constexpr Rule Decide(Here here, There there) {
    for (const Rule& rule : kRules) {
        if (rule.here == here && rule.there == there)
            return rule;
    }
    return {here, there, Action::kImpossible, false};
}

}  // namespace dav
