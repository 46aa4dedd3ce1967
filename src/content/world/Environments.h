#pragma once
// The level environments, the runner lab and the path holder.
namespace content::world {
void RegisterEnvironmentTemplates();
}
