#pragma once
// Registers the game's own components that templates and scenes name (the dialog box and the
// interface helpers) with the component registry. Every executable linked with the game runs it at
// start-up (game/ComponentsAtStart.cpp), so the bundler checks content against the same types the
// client reads it with.
void registerGameComponents();
