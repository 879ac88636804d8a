#pragma once
// A 3D vector of three single-precision floats, shared by the lighting,
// relief and 3D filters.
namespace QV {

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vector3() = default;
    Vector3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    // Divides by the length; a vector of length 0 stays as it is.
    void normalize();
    float dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    // (c - b) x (b - a), not normalised.
    static Vector3 faceNormal(const Vector3& a, const Vector3& b, const Vector3& c);
};
static_assert(sizeof(Vector3) == 12);

} // namespace QV
