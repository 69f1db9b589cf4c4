# Turns the entries lupdate marked "vanished" back into finished ones (see update_translations).
file(READ "${TS_FILE}" text)
string(REPLACE "<translation type=\"vanished\">" "<translation>" text "${text}")
file(WRITE "${TS_FILE}" "${text}")
