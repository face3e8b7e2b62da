// The game program: the game's logic on the SDL backend.
#include "Main.h"
#include "World.h"

int main()
{
    ConstructWorld();
    return WinMain();
}
