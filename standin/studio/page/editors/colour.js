// A colour: the browser's colour picker, with the values as the scene stores them.
import { fromHex, toHex } from '../colour_math.js';
import { newStroke } from '../api.js';

export function colourEditor(parameter, context) {
  const element = document.createElement('div');
  element.className = 'colour';
  const picker = document.createElement('input');
  picker.type = 'color';
  picker.name = parameter.name;
  picker.setAttribute('aria-label', parameter.label);
  const values = document.createElement('span');
  values.className = 'values';
  let stroke = null;

  const show = (rgb) => {
    picker.value = toHex(rgb);
    values.textContent = rgb.map((c) => c.toFixed(3)).join('  ');
  };
  picker.addEventListener('input', () => {
    stroke = stroke || newStroke();
    const rgb = fromHex(picker.value);
    values.textContent = rgb.map((c) => c.toFixed(3)).join('  ');
    context.edit(rgb, stroke);
  });
  picker.addEventListener('change', () => { stroke = null; });
  element.append(picker, values);
  show(parameter.value);
  return {
    element,
    update(next) {
      if (!stroke) show(next.value);
    },
  };
}
