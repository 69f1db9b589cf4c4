#pragma once

#include <QList>
#include <QString>

class GameAcct;

// Rules of the account table and of the account list editor of the main window.

// How many leading accounts the table lists: those in use (inUse, the box's
// "TotalVliadAcctNum"), up to the last one that can play (valid or with a data-disk mirror);
// the first account counts as playable when none is.
int accountRowsShown(const QList<GameAcct *> &accts, int inUse);

// The table's name of an account state. A waiting account (3) shows, when accounts log in by
// hand (manualLogin), the local time at which it may log in again ("MM-dd hh:mm").
QString accountStateName(const GameAcct &acct, bool manualLogin);

// The account list editor holds one account a line: name "|" password. The stored list joins the
// lines with "||", so a line holding "|" more than once would be cut there or split into a bogus
// account: the index of the first such line (counting every editor line from 0), -1 when none.
int refusedAccountLine(const QString &editorText);

// The stored account list of an editor text: the lines joined with "||". A line's trailing "|"
// (an empty password) is left out, so it cannot run into the "||" and take the next account's
// name away; a line left with nothing (empty, or only "|") is stored as a blank, so it keeps its
// slot; trailing lines without an account are left out.
QString accountListText(const QString &editorText);
// The editor text of a stored account list.
QString accountEditorText(const QString &accountList);
