// Writes the helicopter type definitions (vehicle.ini and vehicle_phy.ini) from the type table.
// They are text files kept in the repository; the generator rewrites them only on request
// (--definitions), after a change of the table or of the tuning rules below.
#pragma once

namespace content {
void WriteHelicopterDefinitions();
}
