// Random numbers, clocks, files and flags, the per-user folder, the machine description, in-memory files and built-in resources.
#pragma once
