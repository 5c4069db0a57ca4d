#pragma once
// Registers the components of the lobby's match screens (game mode, rooms, the match part of the
// lobby driver) for templates and scenes.
void registerLobbyMatchComponents();
