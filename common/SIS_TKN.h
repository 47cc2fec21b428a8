#pragma once
// The launcher's hand-over of a session to a module program it starts.
//
// The command line names the user ("1" and the user id), which anybody could
// type; the proof that the launcher really started the program for that user
// is a one-time token passed in the environment (HandOverVariable). Only its
// hash is stored, with the user, the launcher's open session and an expiry of
// a minute; redeeming it is one atomic update, so it works once.
//
//   int ses = OpenLauncherSession(db, userId);                  // launcher, at session start
//   QString token = IssueHandOverToken(db, ses, userId);        // launcher, per program started
//   bool ok = RedeemHandOverToken(db, token, userId);           // module, at start-up
//   CloseLauncherSession(db, ses);                              // launcher, change of user or
//   close

#include "data/Connection.h"

#include <QString>

inline constexpr const char* HandOverVariable = "TALLORA_HANDOVER_TOKEN";
inline constexpr int HandOverSeconds = 60;

int OpenLauncherSession(tallora::data::Connection& connection, int userId);
void CloseLauncherSession(tallora::data::Connection& connection, int sessionId);
QString IssueHandOverToken(tallora::data::Connection& connection, int sessionId, int userId);
// True when the token is valid, unexpired, unused, issued for this user by a
// launcher session that is still open; the token is then spent.
bool RedeemHandOverToken(tallora::data::Connection& connection, const QString& token, int userId);
// Takes the token out of this process's environment, so programs that this
// one starts do not inherit it.
QString TakeHandOverToken();
