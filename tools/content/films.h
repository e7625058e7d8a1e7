// The two start-up films (publisher logo and intro) as AVI with their Ogg soundtracks.
#pragma once

namespace content {
void MakeFilms();
}
