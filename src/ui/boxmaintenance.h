#pragma once

class Properties;

// What the maintenance buttons of the main window forget of a box's accounts. acct is an account
// index of the box, or -1: the stored keys then change on each of the first "TotalVliadAcctNum"
// accounts, and pictures and run-time state on every account slot.

// Forgets the located facility positions (the next work cycle locates them again) and the
// account-name pictures: with -1 the whole name-picture folder goes, the pictures of every box.
// The fixed positions of the castle, the wall and the warehouse stay.
void clearLocatedFacilities(Properties &box, int acct);

// Forgets the once-a-game-day marks, re-applies the account list and the mirror marks, and starts
// the account's run-time state over. An index beyond the slots resets no run-time state.
void clearAccountState(Properties &box, int acct);

// The factory reset's deletion: "cfg.ini", then the program folder's "Corvid" with everything in
// it. When that folder is the data root's own "Corvid" (a program folder that falls back to the
// data root), only its folders of logs, sets, name pictures, crash records, help texts and
// captures go, so the registry store, the simulated installations, the last good remote data and
// the instance lock stay.
void removeFactoryData();
