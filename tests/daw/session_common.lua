-- Shared by the two session scripts, each of which runs in its own ardour7-lua
-- process. Every check ends in an error() whose message names what went wrong;
-- run_guarded, called once a session is open, turns it into a non-zero exit
-- after closing the session, because an error escaping with a session open can
-- abort the tool.

cuetrail = {
    trackName = "Cuetrail Lane",
    sampleRate = 48000,
    bpm = 96,
    beatsPerBar = 3,
    noteValue = 4,
    rollSeconds = 3,
}

-- The plug-in in each of its formats: the name that Ardour finds it by, and
-- the unique id of the loaded plug-in. A session script's fourth argument
-- names the format; without it the session holds the VST3.
cuetrail.formats = {
    VST3 = { type = ARDOUR.PluginType.VST3, name = "Cuetrail", uniqueId = "ABCDEF019182FAEB42776B6643754C78" },
    LV2 = { type = ARDOUR.PluginType.LV2, name = "urn:brindlecraft:cuetrail", uniqueId = "urn:brindlecraft:cuetrail" },
}

function cuetrail.use_format (name)
    cuetrail.formatName = name or "VST3"
    cuetrail.format = cuetrail.formats[cuetrail.formatName]
    cuetrail.check (cuetrail.format ~= nil, "no plug-in format " .. tostring (name))
end

function cuetrail.report (text)
    print ("cuetrail-daw: " .. text)
end

function cuetrail.check (condition, message)
    if not condition then
        error (message, 2)
    end
end

function cuetrail.run_guarded (body)
    local ok, message = pcall (body)
    close_session ()

    if not ok then
        print ("cuetrail-daw: FAILED: " .. tostring (message))
        os.exit (1)
    end

    cuetrail.report ("done")
end

-- A plug-in that Ardour cannot load comes back as a placeholder processor
-- named "Cuetrail (VST3)" that is no plug-in insert.
local function is_cuetrail_or_placeholder (processor)
    local name = processor:name ()
    return name == "Cuetrail" or name:find ("^Cuetrail %(") ~= nil
end

-- Finds the one Cuetrail processor on the track and proves it is the real plug-in.
function cuetrail.find_plugin ()
    local route = Session:route_by_name (cuetrail.trackName)
    cuetrail.check (not route:isnil (), "the track '" .. cuetrail.trackName .. "' is missing")

    local found = nil
    local names = {}
    local index = 0

    while true do
        local processor = route:nth_processor (index)
        if processor:isnil () then
            break
        end

        names[#names + 1] = processor:name () .. (processor:to_insert ():isnil () and "" or " (plug-in)")

        if is_cuetrail_or_placeholder (processor) then
            cuetrail.check (found == nil, "the track holds more than one Cuetrail processor")
            found = processor
        end

        index = index + 1
    end

    cuetrail.check (found ~= nil, "the track holds no Cuetrail processor, only " .. table.concat (names, ", "))

    local insert = found:to_insert ()
    cuetrail.check (not insert:isnil (), "Cuetrail is only a placeholder: Ardour could not load the plug-in")
    cuetrail.check (insert:type () == cuetrail.format.type, "Cuetrail is not loaded as a " .. cuetrail.formatName .. " plug-in")

    local plugin = insert:plugin (0)
    cuetrail.check (plugin:unique_id () == cuetrail.format.uniqueId, "Cuetrail has the unique id " .. plugin:unique_id ())
    cuetrail.check (found:active (), "the Cuetrail processor is not active")

    cuetrail.report ("found " .. plugin:name () .. " by " .. plugin:maker () .. ", active")
    return found
end

function cuetrail.check_tempo_map ()
    local map = Temporal.TempoMap.read ()
    local tempo = map:tempo_at (Temporal.timepos_t (0))
    local meter = map:meter_at (Temporal.timepos_t (0))

    cuetrail.check (tempo:note_types_per_minute () == cuetrail.bpm and tempo:note_type () == 4,
                    "the tempo is " .. tempo:note_types_per_minute () .. " per " .. tempo:note_type ())
    cuetrail.check (meter:divisions_per_bar () == cuetrail.beatsPerBar and meter:note_value () == cuetrail.noteValue,
                    "the meter is " .. meter:divisions_per_bar () .. "/" .. meter:note_value ())
end

local function wait_until (condition, seconds)
    for _ = 1, seconds * 20 do
        if condition () then
            return true
        end
        ARDOUR.LuaAPI.usleep (50000)
    end
    return condition ()
end

-- The bar and beat that Ardour gives for where the transport stopped must be
-- the ones that the tempo and meter we set give for the elapsed samples.
local function check_musical_position (position)
    local quarters = position / cuetrail.sampleRate * cuetrail.bpm / 60
    local bbt = Temporal.TempoMap.read ():bbt_at (Temporal.timepos_t (position))
    local ticksPerBeat = 1920
    local ardourTicks = ((bbt.bars - 1) * cuetrail.beatsPerBar + bbt.beats - 1) * ticksPerBeat + bbt.ticks

    cuetrail.check (math.abs (ardourTicks - quarters * ticksPerBeat) <= 2,
                    string.format ("sample %d is at %d|%d|%d, not at %.3f quarter notes",
                                   position, bbt.bars, bbt.beats, bbt.ticks, quarters))
    return bbt
end

-- Rolls through rollSeconds of audio. The limit only bounds a stuck
-- transport: on a loaded machine the dummy backend may run slower than real time.
function cuetrail.roll (plugin)
    local start = Session:transport_sample ()
    local target = start + cuetrail.rollSeconds * cuetrail.sampleRate
    local limitSeconds = 10 * cuetrail.rollSeconds

    Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
    cuetrail.check (wait_until (function () return Session:transport_rolling () end, limitSeconds),
                    "the transport does not start")
    cuetrail.check (wait_until (function () return Session:transport_sample () >= target end, limitSeconds),
                    "the transport got stuck at sample " .. Session:transport_sample ())

    cuetrail.check (AudioEngine:running (), "the audio engine stopped while rolling")
    cuetrail.check (Session:transport_rolling (), "the transport stopped by itself")
    cuetrail.check (plugin:active (), "the Cuetrail processor was deactivated while rolling")

    Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
    cuetrail.check (wait_until (function () return Session:transport_stopped () end, limitSeconds),
                    "the transport does not stop")

    local position = Session:transport_sample ()
    local bbt = check_musical_position (position)
    cuetrail.report (string.format ("rolled %d samples to %d|%d|%d at %d bpm in %d/%d", position - start, bbt.bars,
                                    bbt.beats, bbt.ticks, cuetrail.bpm, cuetrail.beatsPerBar, cuetrail.noteValue))
end

function cuetrail.save ()
    cuetrail.check (Session:save_state ("", false, false, false, false, false) == 0, "saving the session failed")
    cuetrail.report ("saved")
end
