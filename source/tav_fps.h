// The frame timer on the monotonic high-resolution clock.
#pragma once
