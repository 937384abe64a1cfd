-- The Ardour side of the trial, run by ardour7-lua (headless Ardour) from trial.py:
--
--   ardour7-lua kavor_trial.lua MODE SESSION_DIR PLUGIN_NAME FORMAT PROGRAM WATCH_SECONDS LABEL
--                               [SOURCE TRANSPORT ROUNDS]
--
-- MODE:    stopped | rolling | save   create a session and load factory program PROGRAM
--          userpreset                 the same, but PROGRAM saved as a preset of Ardour's own and
--                                     loaded from the default state
--          reopen                     open the session "save" left and look at the plug-in
--          remove                     ROUNDS times: insert the plug-in, load, and remove it at once
--                                     (Route::remove_processor, and the last reference dropped)
--          close                      ROUNDS times: a new session with the plug-in, load, and close
--                                     the session at once
-- FORMAT:  VST3 | LXVST (Ardour's name for a Linux VST2)
-- PROGRAM, LABEL: the factory program's index and name
-- SOURCE:  (remove, close) program | user (PROGRAM saved as a preset of Ardour's own) | none (no load)
-- TRANSPORT: (remove, close) stopped | rolling
--
-- This script only observes and prints; trial.py judges. Every line meant for trial.py starts
-- with "TRIAL " (Ardour prints its own lines too) and is flushed at once, so that what was
-- printed before a hang is still there to read.

local mode, session_dir, plugin_name, format, program, watch_seconds, program_label =
	arg[1], arg[2], arg[3], arg[4], tonumber (arg[5]), tonumber (arg[6]), arg[7]
local source, transport, rounds = arg[8], arg[9], tonumber (arg[10])

local session_name = "trial"
local sine_device = "Sine Wave 1K, 1/3 Oct" -- fixed sines at -18 dBFS: capture_1 397 Hz, capture_2 500 Hz

local function out (...)
	local parts = { "TRIAL" }
	for _, v in ipairs ({ ... }) do parts[#parts + 1] = tostring (v) end
	print (table.concat (parts, " "))
	io.stdout:flush ()
end

local function now () -- seconds, monotonic
	return ARDOUR.LuaAPI.monotonic_time () / 1e6
end

local function fail (why)
	out ("error", why)
	io.stdout:flush ()
	os.exit (3)
end

if not (mode and session_dir and plugin_name and format and program and watch_seconds and program_label) then
	fail ("usage: kavor_trial.lua MODE SESSION_DIR PLUGIN_NAME FORMAT PROGRAM WATCH_SECONDS LABEL")
end

local plugin_type = ({ VST3 = ARDOUR.PluginType.VST3, LXVST = ARDOUR.PluginType.LXVST })[format]
if not plugin_type then fail ("unknown format " .. format) end

-------------------------------------------------------------------------------
-- The session, the track and the plug-in

local function start_engine_with_sine ()
	if AudioEngine:running () then return end -- a later session of the same run
	if AudioEngine:set_backend ("None (Dummy)", "", "") == nil then fail ("no Dummy backend") end
	if AudioEngine:set_device_name (sine_device) ~= 0 then fail ("Dummy backend has no device " .. sine_device) end
end

local function find_insert ()
	for r in Session:get_routes ():iter () do
		local i = 0
		while true do
			local proc = r:nth_plugin (i)
			if proc:isnil () then break end
			local pi = proc:to_insert ()
			if not pi:isnil () and pi:plugin (0):name () == plugin_name then
				return r:to_track (), proc, pi
			end
			i = i + 1
		end
	end
	return nil
end

local function listen_to_input (track)
	-- Stopped or rolling, the track passes its input (the sine) through the plug-in.
	track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
	-- Ardour connects a new track's inputs from a thread of its own: wait for it, or connect them.
	local t0 = now ()
	while not (track:input ():audio (0):connected () and track:input ():audio (1):connected ()) do
		if now () - t0 > 5 then
			track:input ():audio (0):connect ("system:capture_1")
			track:input ():audio (1):connect ("system:capture_2")
			break
		end
		sleep (0.05)
	end
	if not (track:input ():audio (0):connected () and track:input ():audio (1):connected ()) then
		fail ("the track's input is not connected to the sine")
	end
end

local function insert_plugin (track)
	local proc = ARDOUR.LuaAPI.new_plugin (Session, plugin_name, plugin_type, "")
	if proc:isnil () then fail ("Ardour does not know the " .. format .. " plug-in '" .. plugin_name .. "'") end
	if track:add_processor_by_index (proc, 0, nil, true) ~= 0 then fail ("cannot insert the plug-in") end
	return proc, proc:to_insert ()
end

local function new_session_with_plugin (dir)
	start_engine_with_sine ()
	if create_session (dir or session_dir, session_name, 48000) == nil then fail ("cannot create the session") end
	out ("session", "rate", Session:nominal_sample_rate (), "backend", AudioEngine:current_backend_name ())
	local tracks = Session:new_audio_track (2, 2, nil, 1, "Trial", ARDOUR.PresentationInfo.max_order,
	                                        ARDOUR.TrackMode.Normal, true)
	if tracks:size () ~= 1 then fail ("cannot add a stereo track") end
	-- A reference of its own: front () refers into the list, which a garbage collection frees.
	local track = Session:route_by_name (tracks:front ():name ()):to_track ()
	if track:isnil () then fail ("the new track is not found by its name") end
	local proc, pi = insert_plugin (track)
	listen_to_input (track)
	return track, proc, pi
end

-------------------------------------------------------------------------------
-- What Ardour shows

-- One line per parameter: Ardour's own copy of the plug-in's value (what Ardour saves and what
-- Plugin::get_parameter answers) and the value of the insert's control (what a knob shows).
local function snapshot (tag, t0, proc, pi)
	local plug = pi:plugin (0)
	local auto = proc:to_automatable ()
	local t = now () - t0
	for i = 0, plug:parameter_count () - 1 do
		if plug:parameter_is_input (i) then
			local value = ARDOUR.LuaAPI.get_plugin_insert_param (pi, i, false)
			local ctrl = auto:automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, i), false)
			local shown = ctrl:isnil () and "nan" or string.format ("%.7f", ctrl:get_value ())
			out ("value", tag, string.format ("%.3f", t), i, string.format ("%.7f", value), shown, plug:parameter_label (i))
		end
	end
	out ("snapshot-end", tag, string.format ("%.3f", t))
end

local function watch (tag, t0, proc, pi)
	-- Snapshots every 50 ms, from t0 (the return of the load, or the reopen) to t0 + watch_seconds.
	local step = 0.05
	local k = 0
	while true do
		local due = t0 + k * step
		local wait = due - now ()
		if wait > 0 then sleep (wait) end
		snapshot (tag, t0, proc, pi)
		k = k + 1
		if k * step > watch_seconds + 1e-9 then break end
	end
end

local function level (tag, track)
	-- The track's output (after the plug-in) for the sine on its input, once the plug-in's
	-- envelopes have settled (the slowest factory release is 2 s): the highest peak read over
	-- one second, in dBFS, per channel.
	sleep (3)
	local meter = track:peak_meter ()
	local best = { -200, -200 }
	for _ = 1, 20 do
		sleep (0.05)
		for c = 0, 1 do
			local v = meter:meter_level (c, ARDOUR.MeterType.MeterPeak)
			if v > best[c + 1] then best[c + 1] = v end
		end
	end
	out ("level", tag, string.format ("%.2f", best[1]), string.format ("%.2f", best[2]))
end

local function roll ()
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	local t0 = now ()
	while not Session:transport_rolling () do
		if now () - t0 > 5 then fail ("the transport does not roll") end
		sleep (0.01)
	end
	sleep (0.2)
end

local function load_record (plug, record)
	out ("preset", record.uri, "label", record.label)
	out ("load-begin", string.format ("%.6f", now ()))
	local t = now ()
	local ok = plug:load_preset (record)
	local t1 = now ()
	out ("load-end", tostring (ok), "seconds", string.format ("%.6f", t1 - t))
	return ok, t1
end

local function load_program (plug)
	-- The factory program through Ardour's own preset list, as its preset menu loads it.
	local record = plug:preset_by_label (program_label)
	if not record then fail ("Ardour lists no preset '" .. program_label .. "'") end
	if record.user then fail ("preset '" .. program_label .. "' is a user preset, not a factory program") end
	-- A VST3's factory programs are VST3-P:<class id>:<4-digit index>, loaded by set_program.
	if format == "VST3" and record.uri ~= string.format ("VST3-P:%s:%04d", plug:unique_id (), program) then
		fail ("preset '" .. program_label .. "' is " .. record.uri .. ", not factory program " .. program)
	end
	return load_record (plug, record)
end

local function load_quietly (plug, label)
	-- A load on the way to the one on trial: not timed, and the plug-in given time to settle.
	local record = plug:preset_by_label (label)
	if not record then fail ("Ardour lists no preset '" .. label .. "'") end
	if not plug:load_preset (record) then fail ("load_preset of '" .. label .. "' returned false") end
	sleep (0.5)
end

local function load_user_preset (plug)
	-- The program saved as a preset of Ardour's own (a .vstpreset file for a VST3), loaded from
	-- the default state: Ardour loads such a file under the lock it holds for factory programs.
	load_quietly (plug, program_label)
	local saved = plug:save_preset ("Trial " .. program_label)
	if saved == nil or saved.uri == "" then fail ("save_preset failed") end
	local record = plug:preset_by_label ("Trial " .. program_label)
	if not record or not record.user then fail ("the saved preset is not listed as a user preset") end
	load_quietly (plug, "Default")
	return record
end

local function save_session ()
	out ("saved-begin")
	local t = now ()
	local rv = Session:save_state ("", false, false, false, false, false)
	out ("saved", rv, "seconds", string.format ("%.3f", now () - t))
	if rv ~= 0 then fail ("save_state returned " .. tostring (rv)) end
end

-------------------------------------------------------------------------------
-- Taking the plug-in down at once after a load, as scripts, control surfaces and templates do

local function timed (begin_word, end_word, fn)
	-- begin_word and end_word bracket a step for trial.py's hang watch.
	out (begin_word)
	local t = now ()
	local rv = fn ()
	out (end_word, tostring (rv), "seconds", string.format ("%.6f", now () - t))
	return rv
end

local function load_for_teardown (plug, user_label)
	-- The load the teardown follows: a factory program, or the user preset, from Ardour's list.
	if source == "none" then return end
	local ok
	if source == "user" then
		local record = plug:preset_by_label (user_label)
		if not record or not record.user then fail ("Ardour lists no user preset '" .. user_label .. "'") end
		ok = load_record (plug, record)
	else
		ok = load_program (plug)
	end
	if not ok then fail ("load_preset returned false") end
end

local function ensure_transport ()
	if transport == "rolling" and not Session:transport_rolling () then roll () end
	out ("transport", Session:transport_rolling () and "rolling" or "stopped", "at", Session:transport_sample ())
end

local function remove_rounds ()
	-- One session; each round inserts a new instance, lets it settle, loads, and removes it at
	-- once. The script then drops its own references, so that the insert (and with it the
	-- plug-in) is destroyed right away, on this thread, as the editor's processor box does
	-- when it lets go of a removed insert.
	local track, proc, pi = new_session_with_plugin ()
	sleep (0.5)
	local user_label = "Trial " .. program_label
	if source == "user" then load_user_preset (pi:plugin (0)) end
	for k = 1, rounds do
		out ("round", k, "begin")
		if k > 1 then
			proc, pi = insert_plugin (track)
			sleep (0.5) -- the new instance settles into its first state
		end
		ensure_transport ()
		load_for_teardown (pi:plugin (0), user_label)
		timed ("remove-begin", "remove-end", function () return track:remove_processor (proc, nil, true) end)
		timed ("release-begin", "release-end", function ()
			proc, pi = nil, nil
			collectgarbage ()
			collectgarbage ()
			return true
		end)
		sleep (0.3) -- a late call into a destroyed insert shows in this round, not the next
		out ("round", k, "end")
	end
	out ("rounds-done", rounds)
	if Session:transport_rolling () then
		Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
		sleep (0.2)
	end
	close_session ()
	out ("closed")
end

local function close_rounds ()
	-- Each round a new session (its own folder), the plug-in inserted and settled, a load, and
	-- the session closed at once. The script must hold no reference into the session when it
	-- closes, or the route and the insert would outlive Session::destroy: it keeps only the
	-- plug-in across the load and lets go of it between the load's return and the close (one
	-- garbage collection, timed).
	local user_label = "Trial " .. program_label
	for k = 1, rounds do
		out ("round", k, "begin")
		local track, proc, pi = new_session_with_plugin (session_dir .. "/round-" .. k)
		sleep (0.5)
		if source == "user" and k == 1 then load_user_preset (pi:plugin (0)) end
		ensure_transport ()
		local plug = pi:plugin (0)
		track, proc, pi = nil, nil, nil
		collectgarbage ()
		load_for_teardown (plug, user_label)
		local t = now ()
		plug = nil
		collectgarbage ()
		out ("close-after-load", string.format ("%.6f", now () - t))
		timed ("close-begin", "close-end", function () close_session (); return true end)
		sleep (0.3)
		out ("round", k, "end")
	end
	out ("rounds-done", rounds)
	out ("closed")
end

if mode == "remove" or mode == "close" then
	if not (source == "program" or source == "user" or source == "none") then fail ("unknown source " .. tostring (source)) end
	if not (transport == "stopped" or transport == "rolling") then fail ("unknown transport " .. tostring (transport)) end
	if not (rounds and rounds >= 1) then fail ("ROUNDS must be at least 1") end
	if mode == "remove" then remove_rounds () else close_rounds () end
elseif mode == "stopped" or mode == "rolling" or mode == "save" or mode == "userpreset" then
	local track, proc, pi = new_session_with_plugin ()
	local plug = pi:plugin (0)
	sleep (0.5) -- let the plug-in settle into its first state
	local user_record = mode == "userpreset" and load_user_preset (plug) or nil
	snapshot ("before", now (), proc, pi)
	level ("before", track)
	if mode == "rolling" then roll () end
	out ("transport", Session:transport_rolling () and "rolling" or "stopped", "at", Session:transport_sample ())
	local ok, t_return
	if user_record then
		ok, t_return = load_record (plug, user_record)
	else
		ok, t_return = load_program (plug)
	end
	if not ok then fail ("load_preset returned false") end
	if mode == "save" then
		save_session () -- at once, before anything else
		out ("save-after-load", string.format ("%.3f", now () - t_return))
	end
	watch ("after", t_return, proc, pi)
	level ("after", track)
	if mode == "rolling" then
		Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
		sleep (0.2)
	end
	close_session ()
	out ("closed")
elseif mode == "reopen" then
	start_engine_with_sine ()
	out ("opened-begin")
	local t = now ()
	if load_session (session_dir, session_name) == nil then fail ("cannot open the session") end
	out ("opened", "seconds", string.format ("%.3f", now () - t))
	local track, proc, pi = find_insert ()
	if not track then fail ("the reopened session has no " .. plugin_name) end
	listen_to_input (track)
	watch ("reopened", now (), proc, pi)
	level ("reopened", track)
	close_session ()
	out ("closed")
else
	fail ("unknown mode " .. mode)
end
out ("done")
