import type { Food } from '../../nutrition/records';
import { ModalFrame } from './ModalFrame';

export interface DeleteFoodDialogProps {
  food: Food;
  onConfirm: () => void;
  onClose: () => void;
  /** Where focus goes once the food's row, and with it the "Delete" that opened this, is gone. */
  fallbackFocus: () => HTMLElement | null | undefined;
}

/** Asks before a food leaves the database; the backdrop and Escape deliberately do nothing. */
export function DeleteFoodDialog({ food, onConfirm, onClose, fallbackFocus }: DeleteFoodDialogProps) {
  return (
    <ModalFrame
      title="Confirm Delete"
      onClose={onClose}
      closesOnEscape={false}
      fallbackFocus={fallbackFocus}
      description={
        <p>
          Are you sure you want to delete <strong>{food.name}</strong>?
        </p>
      }
    >
      <div className="form-actions">
        <button type="button" onClick={onClose}>
          Cancel
        </button>
        <button type="button" className="delete-confirm-button" onClick={onConfirm}>
          Delete
        </button>
      </div>
    </ModalFrame>
  );
}
