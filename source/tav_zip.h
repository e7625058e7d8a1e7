// Reading files out of zip archives, on minizip.
#pragma once
