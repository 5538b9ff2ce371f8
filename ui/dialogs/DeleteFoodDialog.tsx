import type { Food } from '../../nutrition/records';
import { ModalFrame } from './ModalFrame';

export interface DeleteFoodDialogProps {
  food: Food;
  onConfirm: () => void;
  onClose: () => void;
}

/** Asks before a food leaves the database; the backdrop and Escape deliberately do nothing. */
export function DeleteFoodDialog({ food, onConfirm, onClose }: DeleteFoodDialogProps) {
  return (
    <ModalFrame
      title="Confirm Delete"
      onClose={onClose}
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
