/*
 * Drops the padding after c, so i sits at offset 1.
 */
#pragma pack(push, 1)
struct Packed { char c; int i; };
#pragma pack(pop)
