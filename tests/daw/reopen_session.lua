-- ardour7-lua reopen_session.lua <session_common.lua> <session folder> <session name> [VST3|LV2]
-- Reopens the saved session, finds Cuetrail and the tempo map again, rolls,
-- saves and closes.

local common, folder, name, format = arg[1], arg[2], arg[3], arg[4]
dofile (common)
cuetrail.use_format (format)

cuetrail.check (load_session (folder, name), "Ardour could not load the session")

cuetrail.run_guarded (function ()
    cuetrail.check_tempo_map ()
    cuetrail.roll (cuetrail.find_plugin ())
    cuetrail.save ()
end)
