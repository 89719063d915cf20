-- ardour7-lua create_session.lua <session_common.lua> <session folder> <session name> [VST3|LV2]
-- Creates a session at 96 bpm in 3/4 with Cuetrail on a stereo audio track,
-- rolls the transport, saves and closes.

local common, folder, name, format = arg[1], arg[2], arg[3], arg[4]
dofile (common)
cuetrail.use_format (format)

local function set_tempo_and_meter ()
    local map = Temporal.TempoMap.fetch_writable ()
    map:set_tempo (Temporal.Tempo (cuetrail.bpm, cuetrail.bpm, 4), Temporal.timepos_t (0))
    map:set_meter (Temporal.Meter (cuetrail.beatsPerBar, cuetrail.noteValue), Temporal.timepos_t (0))
    Temporal.TempoMap.update (map)
    cuetrail.check_tempo_map ()
end

local function add_stereo_track ()
    local tracks = Session:new_audio_track (2, 2, nil, 1, cuetrail.trackName, ARDOUR.PresentationInfo.max_order,
                                            ARDOUR.TrackMode.Normal, true)
    cuetrail.check (tracks:size () == 1, "Ardour did not create the audio track")
    return tracks:front ()
end

local function insert_cuetrail (track)
    local plugin = ARDOUR.LuaAPI.new_plugin (Session, cuetrail.format.name, cuetrail.format.type, "")
    cuetrail.check (not plugin:isnil (), "Ardour does not know the " .. cuetrail.formatName .. " plug-in Cuetrail")
    cuetrail.check (track:add_processor_by_index (plugin, 0, nil, true) == 0, "Ardour refused to insert Cuetrail")
end

cuetrail.check (create_session (folder, name, cuetrail.sampleRate), "Ardour could not create the session")

cuetrail.run_guarded (function ()
    cuetrail.check (AudioEngine:current_backend_name () == "Dummy", "the backend is " .. AudioEngine:current_backend_name ())
    set_tempo_and_meter ()
    insert_cuetrail (add_stereo_track ())
    cuetrail.roll (cuetrail.find_plugin ())
    cuetrail.save ()
end)
