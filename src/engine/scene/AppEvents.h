#pragma once
// Notices about the application as a whole (pause and resume, quit) for the components of a
// world. Each notice reaches every component of the active objects, enabled or not, parents
// before children, from a snapshot taken first: a handler may create, destroy or switch off
// objects, and what it destroys hears nothing more. A handler that throws is logged; the others
// still run.
namespace engine {

class World;

void SendApplicationPause(World& world, bool paused);
void SendApplicationQuit(World& world);

}  // namespace engine
