// Colours as the scene stores them (r, g, b from 0 to 1, sRGB) and as the page shows them, and
// the gradient as the host evaluates it, for drawing the gradient bar.

export function toHex(rgb) {
  return '#' + rgb.map((c) => Math.round(Math.min(1, Math.max(0, c)) * 255).toString(16).padStart(2, '0')).join('');
}

export function fromHex(hex) {
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255);
}

function mix(a, b, t) {
  return a.map((value, i) => value + (b[i] - value) * t);
}

function catmullRom(p0, p1, p2, p3, t) {
  return p1.map((_, i) => 0.5 * (2 * p1[i] + (p2[i] - p0[i]) * t +
    (2 * p0[i] - 5 * p1[i] + 4 * p2[i] - p3[i]) * t * t +
    (3 * p1[i] - p0[i] - 3 * p2[i] + p3[i]) * t * t * t));
}

function bias(t, b) {
  if (b === 0.5) return t;
  const clamped = Math.min(0.999, Math.max(0.001, b));
  return Math.pow(t, Math.log(0.5) / Math.log(clamped));
}

// Knots sorted by position (stably), brightness applied; interpolation as the host's.
export function gradientAt(gradient, position) {
  const knots = gradient.knots
    .map((knot, index) => ({ ...knot, index, color: knot.color.map((c) => c * knot.brightness) }))
    .sort((a, b) => a.position - b.position || a.index - b.index);
  if (knots.length === 0) return [0, 0, 0];
  if (position < knots[0].position) return knots[0].color;
  const last = knots[knots.length - 1];
  if (position >= last.position) return last.color;
  let i = 0;
  while (knots[i + 1].position <= position) i += 1;
  const from = knots[i];
  const to = knots[i + 1];
  const t = bias((position - from.position) / (to.position - from.position), from.bias);
  switch (from.interpolation) {
    case 0: return from.color;
    case 1: return mix(from.color, to.color, t);
    case 3: return catmullRom((knots[i - 1] || from).color, from.color, to.color, (knots[i + 2] || to).color, t);
    default: return mix(from.color, to.color, t * t * (3 - 2 * t));
  }
}
