// evschedAlertDescribe: the text of an alert that tells of a schedule just
// stored: "Schedule [ID] was created: DESCRIPTION" (the description left
// out when empty).
//
// Thread-safety: as the manager's.
#pragma once

class EvAlertEx;
class EvScheduleMgr;

// Sets ALERT's message text from MANAGER's schedule; nothing for a null
// MANAGER or a schedule without a row.  Returns 0, or -1 when nothing was
// described.
int evschedAlertDescribe(EvScheduleMgr* manager, EvAlertEx& alert);
