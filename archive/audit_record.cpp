// Key states: the one rule for expired, expiring and valid, applied to fresh records and to the
// ones the database kept (whose state depends on the day of the audit, not of the read).
#include "archive/audit_record.h"

const char* KeyStateName(KeyState state)
{
    switch (state) {
    case KeyState::Valid:
        return "valid";
    case KeyState::Expiring:
        return "expiring";
    case KeyState::Expired:
        return "expired";
    case KeyState::NoExpiry:
        return "no_expiry";
    case KeyState::Refused:
        break;
    }
    return "refused";
}

void SetKeyState(AuditRecord& record, const CalendarDate& today, int expiringDays)
{
    record.daysLeft.reset();
    if (!record.ok) {
        record.state = KeyState::Refused;
        return;
    }
    if (!record.expires) {
        record.state = KeyState::NoExpiry;
        return;
    }
    const int daysLeft = DaysBetween(today, *record.expires);
    record.daysLeft = daysLeft;
    record.state = daysLeft < 0    ? KeyState::Expired
        : daysLeft <= expiringDays ? KeyState::Expiring
                                   : KeyState::Valid;
}
