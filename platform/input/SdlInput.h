#pragma once
// The SDL backend of the input API: the window's event pump hands every SDL event to handleEvent,
// which feeds what it knows into platform::input::Input and ignores the rest.
//   - keys (repeats are not new presses), typed text to the focused input field, Return ends its edit;
//   - the left mouse button as finger 0 (the touches SDL makes up from the mouse are skipped, so a
//     finger is never seen twice), fingers as touches 1 and up;
//   - game controllers through SDL's game-controller mapping: a device added is opened and becomes
//     the pad numbered by its SDL instance id; removed, it is closed and released;
//   - the application's: SDL_QUIT quits, a window resized sets the screen size.
// Positions turn from SDL's top-left window pixels (fingers: 0 to 1) into the engine's screen pixels,
// origin bottom left, with Application's screen size. Needs SDL_INIT_GAMECONTROLLER for the pads, no
// window: tests push constructed events.
union SDL_Event;

namespace platform::input::sdl {

// Returns whether the event was one it took.
bool handleEvent(const SDL_Event& event);

// Opens the controllers already attached (SDL reports them as added too, on its first event pump, so
// this is only for a pump that started before handleEvent was installed).
void openAttachedControllers();

// Closes every controller it opened and forgets their pads.
void closeControllers();

} // namespace platform::input::sdl
