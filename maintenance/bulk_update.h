// The bulk update: what is normally figured only when a record is stored,
// figured again for every record: the exchanges of every ingredient, then
// the cost and nutrition of every recipe, meal and plan, in that order, so
// that each takes up the figures just refigured below it.  "Update
// Information " on the Files menu asks what to do (UpdateMenu); the job runs
// under the file set with the letter 'C'.  Esc stops it at once; what was
// done stays done.
#pragma once

namespace maintenance {

// The two answers of UpdateMenu, kept for the run of the program.
struct BulkUpdateFlags {
  bool RefigureExchanges = false;
  bool UpdateNutrition = false;
};
extern BulkUpdateFlags UpdateFlags;
void ResetBulkUpdate();

// The pull-down menu's "Update Information ".
void UpdateMenu();
// The job of the letter 'C' (all food files open).
void BulkUpdate();

}  // namespace maintenance
