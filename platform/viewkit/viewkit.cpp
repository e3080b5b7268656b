// The widget layer's classes land here as the players and editors need them.
namespace Viewkit {
int layerVersion() { return 1; }
}
