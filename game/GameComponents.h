#pragma once
// Registers every component the game's content names with the component registry: each subsystem's
// own registration, called from here, the one place that knows them all. Every executable linked with
// the game runs it at start-up (game/ComponentsAtStart.cpp), so the bundler checks content against
// the same types the client reads it with.
void registerGameComponents();
