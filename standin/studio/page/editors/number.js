// Floats and integers: a slider within the description's range, with a number field. A typed
// value goes to the studio as it is: one it refuses (outside the range, not whole) comes back
// with a message, and the field shows the value kept.
import { newStroke } from '../api.js';

const LOG_RANGE = 1000;  // a range this wide (from above zero) slides in equal ratios

function clamp(value, parameter) {
  let result = value;
  if (parameter.min !== undefined) result = Math.max(parameter.min, result);
  if (parameter.max !== undefined) result = Math.min(parameter.max, result);
  return result;
}

function sliderScale(parameter) {
  const { min, max } = parameter;
  if (min > 0 && max / min >= LOG_RANGE) {
    return {
      toSlider: (v) => Math.log(v / min) / Math.log(max / min),
      fromSlider: (s) => min * Math.pow(max / min, s),
    };
  }
  return { toSlider: (v) => (v - min) / (max - min), fromSlider: (s) => min + s * (max - min) };
}

function decimals(step) {
  if (!step || step >= 1) return 0;
  return Math.min(6, Math.ceil(-Math.log10(step)));
}

// A field that shows percent where the description says so.
function fieldScale(parameter) {
  const percent = parameter.unit === 'percent';
  const factor = percent ? 100 : 1;
  const step = (parameter.step || (parameter.type === 'int32' ? 1 : 0.01)) * factor;
  return {
    factor,
    step,
    show: (v) => (v * factor).toFixed(parameter.type === 'int32' ? 0 : decimals(step)),
  };
}

export function numberEditor(parameter, context) {
  const integer = parameter.type === 'int32';
  const hasRange = parameter.min !== undefined && parameter.max !== undefined;
  const slides = hasRange && (!integer || parameter.max - parameter.min <= 1000);
  const element = document.createElement('div');
  element.className = slides ? 'slider' : 'seed';
  const field = document.createElement('input');
  field.type = 'number';
  field.name = parameter.name;
  field.setAttribute('aria-label', parameter.label);
  const scale = fieldScale(parameter);
  field.step = String(scale.step);
  if (parameter.min !== undefined) field.min = String(parameter.min * scale.factor);
  if (parameter.max !== undefined) field.max = String(parameter.max * scale.factor);
  if (parameter.unit === 'percent') field.title = 'Percent';

  let slider = null;
  let stroke = null;
  let value = parameter.value;
  const mapping = slides ? sliderScale(parameter) : null;

  const show = () => {
    if (document.activeElement !== field) field.value = scale.show(value);
    if (slider && !stroke) slider.value = String(mapping.toSlider(value));
  };
  const send = (next, gesture) => {
    value = next;
    show();
    context.edit(value, gesture);
  };

  if (slides) {
    slider = document.createElement('input');
    slider.type = 'range';
    slider.min = '0';
    slider.max = '1';
    slider.step = integer ? String(1 / (parameter.max - parameter.min)) : '0.001';
    slider.tabIndex = -1;
    slider.addEventListener('input', () => {
      stroke = stroke || newStroke();
      const slid = mapping.fromSlider(Number(slider.value));
      send(clamp(integer ? Math.round(slid) : slid, parameter), stroke);
    });
    slider.addEventListener('change', () => { stroke = null; });
    element.append(slider);
  }
  field.addEventListener('change', () => {
    const typed = Number(field.value);
    if (field.value.trim() === '' || !Number.isFinite(typed)) {
      show();
      return;
    }
    field.blur();
    send(typed / scale.factor, null);
  });
  element.append(field);

  if (!slides && integer) {
    const pick = document.createElement('button');
    pick.type = 'button';
    pick.textContent = 'New seed';
    pick.title = 'Pick another value at random';
    pick.addEventListener('click', () => {
      const low = parameter.min ?? 0;
      const high = Math.min(parameter.max ?? 2147483647, 2147483647);
      send(low + Math.floor(Math.random() * (high - low + 1)), null);
    });
    element.append(pick);
  }

  show();
  return {
    element,
    update(next) {
      value = next.value;
      show();
    },
  };
}
