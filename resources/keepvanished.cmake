# Turns the entries lupdate marked "vanished" back into finished ones (see update_translations).
foreach(ts_file IN LISTS TS_FILES)
    file(READ "${ts_file}" text)
    string(REPLACE "<translation type=\"vanished\">" "<translation>" text "${text}")
    file(WRITE "${ts_file}" "${text}")
endforeach()
