/*
 * Pairs each administration program's menu window with its data class as a type for tests, and
 * starts it. The program's name is the single argument, so a test logs in by itself afterwards.
 */
#pragma once
// The security and audit programs as a test starts them (see RunningProgram.h).

#include "administration/AUD_MEN.h"
#include "administration/DAT_AUD.h"
#include "administration/DAT_SEG.h"
#include "administration/SEG_MEN.h"
#include "testing/RunningProgram.h"

using namespace tallora::administration;

using SecurityProgram = tallora::testing::RunningProgram<TfrmMen_Seg, TSeg_Dat>;
using AuditProgram = tallora::testing::RunningProgram<TfrmMen_Aud, TAud_Dat>;

inline SecurityProgram StartSecurity() {
    return SecurityProgram::start({QStringLiteral("SEGURIDAD")});
}
inline AuditProgram StartAudit() {
    return AuditProgram::start({QStringLiteral("AUDITORIA")});
}
